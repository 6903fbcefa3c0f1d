/*
 * Builds the 42 cells of one month from two lookups, one for holiday names and one for stored
 * pages, and keeps the selected cell. draw rebuilds every cell, while select recolours just two
 * cells between draws. The free functions step months and years, move the keyboard selection, size
 * the grid and keep the month within the calendar's year range.
 */
#include "month_calendar/month_grid.h"

#include "app/characters.h"
#include "app/page_names.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

MonthGrid::MonthGrid(HolidayLookup holidays, PageLookup pages)
    : m_holidays(std::move(holidays)), m_pages(std::move(pages))
{
}

void MonthGrid::draw(const Date &month, const Date &diaryDay)
{
    const Date first = clampToCalendar(month);
    m_year = first.year();
    m_month = first.month();
    m_firstWeekday = first.dayOfWeek();
    m_dayCount = first.daysInMonth();

    for (int i = 0; i < kCells; ++i) {
        MonthCell &c = m_cells[i];
        c = MonthCell{};
        // Cell i holds day i - firstWeekday + 2; e.g. a month starting on Wednesday (firstWeekday
        // 4) puts day 1 in cell 3 and leaves cells 0 to 2 blank.
        const int day = i - m_firstWeekday + 2;
        if (day < 1 || day > m_dayCount)
            continue;
        c.day = day;
        c.fill = CellFill::Plain;
        if (i % 7 == 0)
            c.ink = NumberInk::Sunday;
        else if (i % 7 == 6)
            c.ink = NumberInk::Saturday;
    }

    for (int d = 1; d <= m_dayCount; ++d) {
        MonthCell &c = m_cells[cellOfDay(d)];
        const Date date = Date::fromYmd(m_year, m_month, d);
        // A missing holiday lookup gives no names, and a missing page lookup gives no written
        // days.
        c.dayText = m_holidays ? m_holidays(date) : QString();
        if (!c.dayText.isEmpty())
            c.ink = NumberInk::Sunday; // a holiday is red in any column
        if (const std::optional<QString> page = m_pages ? m_pages(date) : std::nullopt) {
            c.written = true;
            c.fill = CellFill::Written;
            c.dayText += QChar(13) + pagePreview(*page);
        }
        c.helpTag = dateModule::fennelLongDate(date) + u' ' + c.dayText;
    }

    m_selected = -1;
    // The diary's day is selected only when it falls in the month drawn; otherwise no cell is.
    if (diaryDay.isValid() && diaryDay.year() == m_year && diaryDay.month() == m_month) {
        m_selected = cellOfDay(diaryDay.day());
        if (m_selected >= 0)
            m_cells[m_selected].fill = CellFill::Selected;
    }
}

std::optional<Date> MonthGrid::dateOf(int i) const
{
    if (!isDay(i))
        return std::nullopt;
    return Date::fromYmd(m_year, m_month, m_cells[i].day);
}

int MonthGrid::cellOfDay(int day) const
{
    if (day < 1 || day > m_dayCount)
        return -1;
    // The inverse of draw's formula: with firstWeekday 4, day 1 is cell 3.
    return m_firstWeekday + day - 2;
}

void MonthGrid::select(int oldCell, int newCell)
{
    if (isDay(oldCell)) {
        MonthCell &c = m_cells[oldCell];
        // Asked afresh: the page may have been written or emptied since the
        // month was drawn.
        const Date date = Date::fromYmd(m_year, m_month, c.day);
        const bool written = m_pages && m_pages(date).has_value();
        c.fill = written ? CellFill::Written : CellFill::LeftPlain;
    }
    if (isDay(newCell)) {
        // m_selected changes only when the new cell is a day; clearing the old cell alone leaves
        // it as it was.
        m_selected = newCell;
        m_cells[newCell].fill = CellFill::Selected;
    }
}

Date clampToCalendar(const Date &date)
{
    if (date.year() < MonthGrid::kFirstYear)
        return Date::fromYmd(MonthGrid::kFirstYear, 1, 1);
    if (date.year() > MonthGrid::kLastYear)
        return Date::fromYmd(MonthGrid::kLastYear, 12, 1);
    return Date::fromYmd(date.year(), date.month(), 1);
}

Date stepMonth(const Date &month, int by)
{
    // Steps from the 1st, so the day of the month never matters: 31 January plus one month is 1
    // February.
    return Date::fromYmd(month.year(), month.month(), 1).addMonths(by);
}

std::optional<Date> stepYear(const Date &month, int by)
{
    if (by < 0 && month.year() <= MonthGrid::kFirstYear)
        return std::nullopt;
    // Forward is refused only from kLastYear + 1 on, one year later than the back bound; a year
    // past the range is still drawn, clamped.
    if (by > 0 && month.year() >= MonthGrid::kLastYear + 1)
        return std::nullopt;
    return Date::fromYmd(month.year(), month.month(), 1).addYears(by);
}

QString pagePreview(const QString &text)
{
    return leftCharacters(text, 110) + u"... "_s;
}

KeyMove arrowMove(const MonthGrid &grid, int c, ArrowKey key)
{
    static constexpr struct
    {
        ArrowKey key;
        int offset;
        int step;
    } kMoves[] = {
        {ArrowKey::Left, -1, -1},
        {ArrowKey::Right, 1, 1},
        {ArrowKey::Up, -7, -1},
        {ArrowKey::Down, 7, 1},
    };
    for (const auto &m : kMoves) {
        if (m.key != key)
            continue;
        // Left and Right move one cell, so Right from a Saturday reaches the next week's Sunday;
        // Up and Down move a week. A blank cell or one outside the grid steps the month instead.
        const int candidate = c + m.offset;
        if (grid.isDay(candidate))
            return {0, candidate};
        return {m.step, -1};
    }
    return {};
}

int landingCell(const MonthGrid &grid, int c, ArrowKey key)
{
    // Every column of a month holds at least four days, so each scan ends
    // inside the grid.
    const int column = ((c % 7) + 7) % 7;
    switch (key) {
    case ArrowKey::Left:
        for (int i = MonthGrid::kCells - 1; i >= 0; --i)
            if (grid.isDay(i))
                return i;
        break;
    case ArrowKey::Right:
        for (int i = 0; i < MonthGrid::kCells; ++i)
            if (grid.isDay(i))
                return i;
        break;
    case ArrowKey::Up:
        // Up scans the same column from row 5 upward and Down from row 0 downward, so a vertical
        // move lands in the last or first week with that weekday.
        for (int i = 35 + column; i >= 0; i -= 7)
            if (grid.isDay(i))
                return i;
        break;
    case ArrowKey::Down:
        for (int i = column; i < MonthGrid::kCells; i += 7)
            if (grid.isDay(i))
                return i;
        break;
    }
    return -1;
}

GridLayout gridLayout(int w, int h)
{
    GridLayout g;
    // E.g. the smallest size, 225 × 185, gives columns of 30 and rows of 21 pixels.
    g.columnWidth = (w - 15) / 7;
    g.rowHeight = (h - 63) / 6 + 1;
    g.detailed = w > 350 && h > 250;
    return g;
}

int clampCalendarWidth(int w)
{
    return std::clamp(w, CalendarSizeLimits::kMinWidth, CalendarSizeLimits::kMaxWidth);
}

int clampCalendarHeight(int h)
{
    return std::clamp(h, CalendarSizeLimits::kMinHeight, CalendarSizeLimits::kMaxHeight);
}
