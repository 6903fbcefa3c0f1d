#pragma once

#include "diary/text_window_controls.h"
#include "platform/hsv_color.h"

#include <QColor>
#include <QFont>

class QWidget;

// Small painting helpers the diary window and its dialogs share.
namespace WindowPaint {

// The stand-ins for the faces the layouts name: Noto Sans CJK JP for the
// two Japanese faces, the system's general font for "System".
QFont layoutFont(Face face, int pixelSize, bool bold);

// The family of installed font number n (the order of the font database),
// or the general font when there is none.
QString installedFontFamily(int n);
int installedFontCount();

void setTextColor(QWidget *widget, const QColor &color);
QColor textColor(const QWidget *widget);
void setBackground(QWidget *widget, const QColor &color);
QColor background(const QWidget *widget);

} // namespace WindowPaint
