/*
 * Sets or reads widget colours through the palette: text in both the WindowText and Text roles,
 * background in both Window and Base; the readers return WindowText and Window.
 */
#include "diary/window_paint.h"

#include <QPalette>
#include <QWidget>

namespace WindowPaint {

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

QColor textColor(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
    // Without auto-fill the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

} // namespace WindowPaint
