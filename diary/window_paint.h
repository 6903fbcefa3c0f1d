#pragma once

#include "platform/hsv_color.h"

#include <QColor>

class QWidget;

// Colour helpers the diary window and its dialog share.
namespace WindowPaint {

void setTextColor(QWidget *widget, const QColor &color);
QColor textColor(const QWidget *widget);
void setBackground(QWidget *widget, const QColor &color);
QColor background(const QWidget *widget);

} // namespace WindowPaint
