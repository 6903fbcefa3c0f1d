/*
 * Draws a month calendar and turns pointer input on it into calls to its CalendarWindow, which
 * owns the MonthGrid of cells. Colours are not worked out while painting: takeCellColours copies
 * them from the grid cell and the settings into m_cellInk. After a cell or a colour setting
 * changes, the window must call it, or takeAllCellColours, before the new colours appear. All
 * geometry comes from gridLayout of the current size on each call. A drag on the bottom-right grip
 * resizes the window through setContentSize.
 */
#include "month_calendar/calendar_canvas.h"

#include "app/app.h"
#include "month_calendar/calendar_window.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

const QColor kCellBorder(0x3F, 0x15, 0x00);

// Fills the whole rectangle with the border colour, then the inset with the fill, leaving
// borderWidth pixels of border on each side. With a width of 3, a 10-pixel box keeps a 4-pixel
// fill.
void drawBox(QPainter &p, const QRect &r, const QColor &fill, const QColor &border, int borderWidth = 1)
{
    p.fillRect(r, border);
    p.fillRect(r.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth), fill);
}

QColor cellFill(CellFill fill)
{
    const Settings *a = &settings();
    switch (fill) {
    case CellFill::Blank:
        return Qt::white;
    case CellFill::Plain:
        return QColor::fromHsvF(0.127f, 0.07f, 1.0f);
    case CellFill::Written:
        return toQColor(a->UFC);
    case CellFill::Selected:
        return toQColor(a->DateSelColor);
    case CellFill::LeftPlain:
        return QColor::fromHsvF(0.127f, 0.05f, 1.0f);
    }
    return Qt::white;
}

QColor numberInk(NumberInk ink)
{
    const Settings *a = &settings();
    switch (ink) {
    case NumberInk::Sunday:
        return toQColor(a->AbtnColor);
    case NumberInk::Saturday:
        return toQColor(a->CBtnColor);
    case NumberInk::Text:
        break;
    }
    return toQColor(a->TxtColor);
}

} // namespace

void CalendarCanvas::takeCellColours(int cell)
{
    // Out-of-range cells are ignored, and only the changed cell's rectangle is queued for repaint.
    if (cell < 0 || cell >= MonthGrid::kCells)
        return;
    const MonthCell &c = m_window->grid().cell(cell);
    m_cellInk[cell] = {cellFill(c.fill), numberInk(c.ink), toQColor(settings().TxtColor)};
    update(dayRect(cell));
}

void CalendarCanvas::takeAllCellColours()
{
    for (int i = 0; i < MonthGrid::kCells; ++i)
        takeCellColours(i);
}

CalendarCanvas::CalendarCanvas(CalendarWindow *window) : QWidget(window), m_window(window)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CalendarCanvas::dayRect(int cell) const
{
    const GridLayout g = gridLayout(width(), height());
    // Cells run row by row, seven to a row: cell 9 is column 2 of row 1.
    return {g.columnLeft(cell % 7), g.rowTop(cell / 7), g.columnWidth, g.rowHeight};
}

QRect CalendarCanvas::gripRect(int part) const
{
    // The grip has three parts: a bar at the right edge, a bar at the bottom and the corner
    // square. Any part number other than 0 or 1 gives the square.
    switch (part) {
    case 0:
        return {width() - 7, height() - 27, 6, 20};
    case 1:
        return {width() - 27, height() - 7, 20, 6};
    default:
        // Reaches a pixel past the corner, as the grip always has.
        return {width() - 9, height() - 9, 10, 10};
    }
}

int CalendarCanvas::cellAt(const QPoint &pt) const
{
    // Later cells lie above earlier ones where their shared borders overlap.
    for (int i = MonthGrid::kCells - 1; i >= 0; --i)
        if (dayRect(i).contains(pt))
            return i;
    // -1 means the point lies in no cell.
    return -1;
}

bool CalendarCanvas::overGrip(const QPoint &p) const
{
    return gripRect(0).contains(p) || gripRect(1).contains(p) || gripRect(2).contains(p);
}

void CalendarCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), chrome.background);

    // Mode boxes and the year and month.
    drawBox(p, {20, 9, 49, 18}, chrome.rectN, chrome.rectBorder);
    drawBox(p, {77, 9, 37, 18}, chrome.rectM, chrome.rectBorder);
    const MonthGrid &grid = m_window->grid();
    // The year and month are drawn only once the window has a Ctoday value.
    const bool drawn = m_window->Ctoday().has_value();
    p.setFont(layoutFont(u"Geneva"_s, 12, true));
    p.setPen(chrome.label);
    if (drawn) {
        p.drawText(cnenRect(), Qt::AlignHCenter | Qt::AlignTop, QString::number(grid.year()));
        p.drawText(chgatuRect(), Qt::AlignHCenter | Qt::AlignTop, QString::number(grid.month()));
    }

    // Arrows and the current-month square.
    p.setFont(layoutFont(u"Osaka"_s, 18, true));
    p.setPen(chrome.prevArrow);
    p.drawText(prevMonthRect(), Qt::AlignCenter, u"←"_s);
    p.setPen(chrome.nextArrow);
    p.drawText(nextMonthRect(), Qt::AlignCenter, u"→"_s);
    p.setFont(layoutFont(u"Osaka"_s, 14, true));
    p.setPen(chrome.thisMonth);
    p.drawText(thisMonthRect(), Qt::AlignCenter, u"■"_s);

    // Weekday header.
    static const char16_t *const kWeekdays[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    const GridLayout g = gridLayout(width(), height());
    p.setFont(layoutFont(u"ヒラギノ角ゴ Pro W6"_s, 11, true));
    for (int j = 0; j < 7; ++j) {
        const QRect r(g.columnLeft(j), 34, g.columnWidth, 18);
        drawBox(p, r, chrome.weekday[j], kCellBorder);
        p.setPen(Qt::white);
        p.drawText(QRect(r.left(), 36, r.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromUtf16(kWeekdays[j]));
    }

    // Cells are painted after the header and before the grip, so the grip covers any cell beneath
    // it.
    paintCells(p);

    // The grip lies above everything.
    for (int part = 0; part < 3; ++part)
        drawBox(p, gripRect(part), chrome.gripFill, chrome.gripBorder, part == 2 ? 3 : 1);
}

void CalendarCanvas::paintCells(QPainter &p)
{
    const MonthGrid &grid = m_window->grid();
    const GridLayout g = gridLayout(width(), height());
    const Settings *a = &settings();
    // The detailed layout uses a larger day number, aligned left, and shows the day's text below
    // it; otherwise only the number is drawn, aligned right.
    const QFont numberFont = layoutFont(a->TFN, g.detailed ? 13 : 10, true);
    const QFont smallFont = layoutFont(a->TFN, 10, false);
    for (int i = 0; i < MonthGrid::kCells; ++i) {
        const MonthCell &c = grid.cell(i);
        const CellInk &ink = m_cellInk[i];
        const QRect r = dayRect(i);
        drawBox(p, r, ink.fill, kCellBorder);
        // Day 0 marks a blank cell, which gets its box but no number or text.
        if (c.day == 0)
            continue;
        const QRect number(r.left() + 3, r.top() + 3, r.width() - 6, 20);
        p.setFont(numberFont);
        p.setPen(ink.number);
        p.drawText(number, (g.detailed ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
                   QString::number(c.day));
        if (g.detailed && !c.dayText.isEmpty()) {
            const QRect small(number.left(), number.top() + 15, r.width() - 6, r.height() - 20);
            // save and restore keep this cell's clip and font from affecting the cells painted
            // after it.
            p.save();
            p.setClipRect(small);
            p.setFont(smallFont);
            p.setPen(ink.text);
            QString text = c.dayText;
            // Carriage returns in the stored text become line feeds, so the text breaks onto new
            // lines where the day's text does.
            text.replace(QChar(13), QChar(10));
            p.drawText(small, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
            p.restore();
        }
    }
}

bool CalendarCanvas::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QPoint pt = help->pos();
        QString tip;
        if (prevMonthRect().contains(pt))
            tip = m_window->prevMonthHelp();
        else if (nextMonthRect().contains(pt))
            tip = m_window->nextMonthHelp();
        else if (cnenRect().contains(pt))
            tip = u"年を変更します。"_s;
        else if (chgatuRect().contains(pt))
            tip = u"月を変更します。"_s;
        else if (thisMonthRect().contains(pt))
            tip = u"年カレンダーを表示します。"_s;
        else if (const int cell = cellAt(pt); cell >= 0) {
            tip = m_window->grid().cell(cell).helpTag;
            if (tip.isEmpty())
                tip = u"クリックでその日付の日記帳の画面を表示します。"_s;
            tip.replace(QChar(13), QChar(10));
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // The tooltip event is always consumed. When a point has no text, any tip already showing
        // is hidden.
        return true;
    }
    return QWidget::event(e);
}

void CalendarCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    // The grip lies above everything; then the single controls; then cells.
    if (overGrip(pt)) {
        m_overGrip = true;
        m_dragging = true;
        m_grX = pt.x();
        m_grY = pt.y();
        // m_xHosei and m_yHosei hold the press point's distance from the right and bottom edges,
        // so the edge follows the pointer without jumping. Pressed 3 pixels from the right, a move
        // to x 400 asks for width 403.
        m_xHosei = width() - pt.x();
        m_yHosei = height() - pt.y();
        return;
    }
    if (cnenRect().contains(pt))
        m_window->Cnen_MouseDown();
    else if (chgatuRect().contains(pt))
        m_window->CHgatu_MouseDown();
    else if (prevMonthRect().contains(pt))
        m_window->PrevMonth_MouseDown();
    else if (nextMonthRect().contains(pt))
        m_window->NextMonth_MouseDown();
    else if (thisMonthRect().contains(pt))
        m_window->showThisMonth();
    else if (const int cell = cellAt(pt); cell >= 0)
        m_window->DayRect_MouseDown(cell);
    else
        m_window->YajiSel();
}

void CalendarCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    if (!m_dragging) {
        // Without a drag, a move only tracks hovering to choose the resize cursor.
        m_overGrip = overGrip(pt);
        setCursor(m_overGrip ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    // Width first, then height; each changed size lays the grid out again.
    if (pt.x() != m_grX) {
        m_window->setContentSize(clampCalendarWidth(pt.x() + m_xHosei), height());
        // m_grX and m_grY hold the last handled pointer position, so an axis that did not change
        // causes no new layout. The height call reads width() after the width call may already
        // have changed it.
        m_grX = pt.x();
    }
    if (pt.y() != m_grY) {
        m_window->setContentSize(width(), clampCalendarHeight(pt.y() + m_yHosei));
        m_grY = pt.y();
    }
}

void CalendarCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag and repaints the whole canvas. m_overGrip keeps its value until the next move
    // or leave.
    m_dragging = false;
    update();
}

void CalendarCanvas::leaveEvent(QEvent *)
{
    // During a drag the pointer may leave the widget while the grip is still held, so the flag is
    // kept until the drag ends.
    if (!m_dragging)
        m_overGrip = false;
}
