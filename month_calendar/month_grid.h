#pragma once

#include "app/page_names.h"
#include "platform/date.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// What fills a day cell. The window maps each to a colour of the colour set
// (or to the fixed creams of the grid).
enum class CellFill {
    Blank,      // outside the month: white
    Plain,      // a day without a page
    Written,    // a day with a page: the favourite colour
    Selected,   // the diary's day
    LeftPlain,  // a day without a page that the selection has left: a paler cream
};

// The colour of a day number.
enum class NumberInk {
    Text,     // weekdays and blank cells
    Sunday,   // Sunday column and holidays
    Saturday, // Saturday column
};

struct MonthCell
{
    int day = 0;      // 0 for a blank cell
    QString dayText;  // holiday names, then CR and the page's beginning for a written day
    QString helpTag;  // long date, " ", dayText; empty for a blank cell
    bool written = false;
    CellFill fill = CellFill::Blank;
    NumberInk ink = NumberInk::Text;
};

// The grid of one month, six weeks of seven days, Sunday first; cell =
// row × 7 + column. The month shown is kept between January 1950 and
// December 2039; nothing is cached between redraws.
class MonthGrid
{
public:
    static constexpr int kCells = 42;
    static constexpr int kFirstYear = kPageFirstYear;
    static constexpr int kLastYear = kPageLastYear;

    // The day's holiday names ("" for none) and the day's page text (nothing
    // when the day has no page).
    using HolidayLookup = std::function<QString(const Date &)>;
    using PageLookup = std::function<std::optional<QString>(const Date &)>;

    MonthGrid(HolidayLookup holidays, PageLookup pages);

    // Draws the month of `month` (only its year and month count), clamped to
    // the calendar's range; the diary's day is selected when it lies in it.
    void draw(const Date &month, const Date &diaryDay);

    int year() const { return m_year; }
    int month() const { return m_month; }
    // 1 Sunday … 7 Saturday: the weekday of the month's 1st.
    int firstWeekday() const { return m_firstWeekday; }
    int dayCount() const { return m_dayCount; }
    // The last day of the month shown, where the month stands after a redraw.
    Date lastDay() const { return Date::fromYmd(m_year, m_month, m_dayCount); }
    bool atFirstMonth() const { return m_year == kFirstYear && m_month == 1; }
    bool atLastMonth() const { return m_year == kLastYear && m_month == 12; }

    const MonthCell &cell(int i) const { return m_cells.at(i); }
    bool isDay(int i) const { return i >= 0 && i < kCells && m_cells[i].day != 0; }
    // The date of a day cell; nothing for a blank cell.
    std::optional<Date> dateOf(int i) const;
    // The cell of the day, or -1.
    int cellOfDay(int day) const;

    // The selected cell 0…41, or -1.
    int selected() const { return m_selected; }
    // Moves the selection: the old cell takes the written colour or the paler
    // cream, the new one the selection fill. Either may be -1 (none).
    void select(int oldCell, int newCell);

private:
    HolidayLookup m_holidays;
    PageLookup m_pages;
    std::array<MonthCell, kCells> m_cells{};
    int m_year = kFirstYear;
    int m_month = 1;
    int m_firstWeekday = 1;
    int m_dayCount = 31;
    int m_selected = -1;
};

// The month that the calendar shows for a date: below 1950 January 1950,
// above 2039 December 2039, else the date's own month (as its 1st).
Date clampToCalendar(const Date &date);

// Month and year steps of the arrows. Month steps carry no bound (the
// drawing clamps); a year step back is refused in 1950, forward in 2040
// and later (2039 steps to 2040, which the drawing turns into December 2039).
Date stepMonth(const Date &month, int by);
std::optional<Date> stepYear(const Date &month, int by);

// The page preview: the first 110 characters and "... ".
QString pagePreview(const QString &text);

// Keyboard moves in the grid.
enum class ArrowKey { Left, Right, Up, Down };

struct KeyMove
{
    int monthStep = 0; // -1 previous month, +1 next month, 0 stay
    int cell = -1;     // the target when monthStep is 0
};

// Where an arrow key takes the selection from cell c: a day cell of this
// month, or the adjacent month (then `landingCell` picks the cell there).
KeyMove arrowMove(const MonthGrid &grid, int c, ArrowKey key);
// The cell the key lands on in the month just drawn after a month step.
int landingCell(const MonthGrid &grid, int c, ArrowKey key);

// The grid's geometry for a content area of w × h pixels.
struct GridLayout
{
    int columnWidth = 0;
    int rowHeight = 0;
    bool detailed = false; // day numbers with holiday names and previews
    int columnLeft(int j) const { return j * (columnWidth - 1) + 10; }
    int rowTop(int r) const { return r * (rowHeight - 1) + 51; }
};
GridLayout gridLayout(int w, int h);

// The window's size limits while the grip is dragged.
struct CalendarSizeLimits
{
    static constexpr int kMinWidth = 225, kMaxWidth = 1016;
    static constexpr int kMinHeight = 185, kMaxHeight = 720;
};
int clampCalendarWidth(int w);
int clampCalendarHeight(int h);
