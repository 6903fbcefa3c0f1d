#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class FilledRect;
class QWidget;
class StaticText;

// The holiday windows' controls as their layouts give them: a place, a
// fill and border, a text with its face, size and colour, a help text.
FilledRect *makeRect(QWidget *parent, const QRect &place, const QColor &fill, int border, const QColor &edge,
                     const QString &help = QString());
StaticText *makeLabel(QWidget *parent, const QRect &place, const QString &text, const QString &face, int size,
                      bool bold, Qt::Alignment align, const QColor &colour, const QString &help = QString());
// A window background that is painted, in the given colour.
void setWindowBackground(QWidget *widget, const QColor &colour);
// Keeps a frame's colours and changes its border width.
void setBorderWidth(FilledRect *rect, int width);
