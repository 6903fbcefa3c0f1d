/*
 * Builds the holiday windows' rectangles and labels from layout values, and sets window
 * backgrounds and frame border widths.
 */
#include "holidays/layout_controls.h"

#include "app/controls.h"
#include "platform/fonts.h"

FilledRect *makeRect(QWidget *parent, const QRect &place, const QColor &fill, int border, const QColor &edge,
                     const QString &help)
{
    // Created with a parent, so the parent widget owns and deletes it.
    auto *r = new FilledRect(parent);
    r->setGeometry(place);
    r->setFill(fill);
    r->setBorder(border, edge);
    r->setToolTip(help);
    return r;
}

StaticText *makeLabel(QWidget *parent, const QRect &place, const QString &text, const QString &face, int size,
                      bool bold, Qt::Alignment align, const QColor &colour, const QString &help)
{
    auto *t = new StaticText(text, parent);
    t->setGeometry(place);
    t->setFont(layoutFont(face, size, bold));
    // AlignTop is added to the caller's alignment, so the text starts at the top of its place.
    t->setAlignment(align | Qt::AlignTop);
    t->setTextColor(colour);
    t->setToolTip(help);
    return t;
}

void setWindowBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    // Without auto-fill, the Window colour set above would not be painted.
    widget->setAutoFillBackground(true);
}

void setBorderWidth(FilledRect *rect, int width)
{
    // The two current edge colours are passed back unchanged, so only the width changes.
    rect->setBorder(width, rect->borderTopLeft(), rect->borderBottomRight());
}
