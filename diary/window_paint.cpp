#include "diary/window_paint.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace WindowPaint {

QFont layoutFont(Face face, int pixelSize, bool bold)
{
    QFont font = face == Face::System ? QGuiApplication::font() : QFont(u"Noto Sans CJK JP"_s);
    if (face != Face::System)
        font.setFamilies({u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s, u"DejaVu Sans"_s});
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString installedFontFamily(int n)
{
    const QStringList families = QFontDatabase::families();
    if (n >= 0 && n < families.size())
        return families.at(n);
    return QGuiApplication::font().family();
}

int installedFontCount()
{
    return static_cast<int>(QFontDatabase::families().size());
}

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
    widget->setAutoFillBackground(true);
}

QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

} // namespace WindowPaint
