/*
 * Paints the year grid from the Yearly window's state and turns pointer events into its hover
 * codes. All geometry comes from static arithmetic that codeAt and the painter share. Painting
 * only reads headerMarked, monthLabel and cellFill, while moves, presses and leaving the canvas
 * all go through hoverTo.
 */
#include "year_calendar/year_canvas.h"

#include "app/app.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"
#include "year_calendar/yearly.h"

#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;
using namespace yeargrid;

namespace {
const QColor kBorder(0x3F, 0x15, 0x00);
// The month labels stand one pixel left of an even step in four columns.
constexpr int kMonthLabelLeft[12] = {28, 49, 70, 90, 112, 133, 153, 174, 196, 216, 238, 259};

// Shrunk by one pixel because a one-pixel outline of a QRect reaches one past its right and bottom
// edges; this way each box covers exactly its rectangle.
void drawBox(QPainter &p, const QRect &r, const QColor &fill, const QColor &border)
{
    p.fillRect(r, fill);
    p.setPen(border);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
} // namespace

YearCanvas::YearCanvas(Yearly *window)
    : QWidget(window), m_window(window)
{
    // Needed so that moves without a held button still reach hoverTo.
    setMouseTracking(true);
    setFixedSize(286, 421);
}

QRect YearCanvas::cellRect(int cell)
{
    // Columns step 21 and rows 11 for boxes of 22 by 12, so neighbours share a line; cell 371 is
    // column 11, row 30, at (258, 370).
    return {27 + 21 * (cell / 31), 40 + 11 * (cell % 31), 22, 12};
}

QRect YearCanvas::monthHeaderRect(int index)
{
    return {27 + 21 * index, 27, 22, 14};
}

QRect YearCanvas::dayHeaderRect(int index)
{
    return {5, 40 + 11 * index, 23, 12};
}

int YearCanvas::codeAt(QPoint p)
{
    if (p.x() < 27 || p.x() > 280)
        return kHoverNone;
    // Neighbours share their border line; the later cell takes it.
    const int column = std::min((p.x() - 27) / 21, 11);
    if (p.y() >= 27 && p.y() < 40)
        return kHoverMonth + column;
    // The clamp keeps y 381 and 382 on row 30, so (279, 381) gives cell 371.
    if (p.y() >= 40 && p.y() <= 382)
        return column * 31 + std::min((p.y() - 40) / 11, 30);
    return kHoverNone;
}

bool YearCanvas::event(QEvent *event)
{
    // A written day's cell carries the beginning of its page as its tip.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int code = codeAt(help->pos());
        const auto &drawing = m_window->drawing();
        // Only a day cell whose drawing has a tip shows one, bound to that cell's rectangle;
        // anything else hides any tip shown, and returning true ends the handling.
        if (code >= 0 && code < kCells && drawing && !drawing->cells[code].helpTag.isEmpty())
            QToolTip::showText(help->globalPos(), drawing->cells[code].helpTag, this, cellRect(code));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void YearCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Yearly &w = *m_window;
    const QColor tfc = toQColor(settings().TFC);
    drawBox(p, {13, 8, 42, 16}, tfc, tfc);
    drawBox(p, {5, 388, 275, 28}, tfc, kBorder);
    const QColor text = toQColor(settings().TxtColor);
    const QFont labelFont = layoutFont(u"Osaka"_s, 9, true);
    p.setFont(labelFont);
    for (int i = 0; i < 12; ++i) {
        drawBox(p, monthHeaderRect(i), w.headerMarked(kHoverMonth + i) ? toQColor(settings().DateSelColor) : Qt::white,
                kBorder);
        p.setPen(text);
        p.drawText(QRect(kMonthLabelLeft[i], 26, 22, 14), Qt::AlignCenter, w.monthLabel(i));
    }
    for (int i = 0; i < 31; ++i) {
        drawBox(p, dayHeaderRect(i), w.headerMarked(i) ? toQColor(settings().DateSelColor) : Qt::white, kBorder);
        p.setPen(text);
        p.drawText(QRect(10, 40 + 11 * i, 14, 12), Qt::AlignCenter, QString::number(i + 1));
    }
    // Cells come last, so their borders take the lines they share with the headers, and each later
    // cell takes the line it shares with its neighbour, as codeAt does.
    for (int i = 0; i < kCells; ++i)
        drawBox(p, cellRect(i), toQColor(w.cellFill(i)), kBorder);
}

void YearCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_window->hoverTo(codeAt(event->position().toPoint()));
}

void YearCanvas::mousePressEvent(QMouseEvent *event)
{
    // Set first, so a press with no move before it still acts on its own point.
    m_window->hoverTo(codeAt(event->position().toPoint()));
    m_window->windowMouseDown();
}

void YearCanvas::leaveEvent(QEvent *)
{
    m_window->hoverTo(kHoverNone);
}
