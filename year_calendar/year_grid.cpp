/*
 * Computes a shown year without widgets: which of the month-by-31 cells are real days, what kind
 * each day is, which days have written pages and their tips, and where an arrow key leads.
 * drawYear walks every date of the year once and asks the two lookups about each; the other
 * functions are plain index and date arithmetic.
 */
#include "year_calendar/year_grid.h"

#include "app/characters.h"

namespace yeargrid {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isNoDay(int cell, int year)
{
    if (cell < 0 || cell >= kCells)
        return true;
    const int month = monthOf(cell);
    const int day = dayOf(cell);
    // A cell past its month's length, such as 31 April or 29 February of a common year, is no day.
    return day > Date::fromYmd(year, month, 1).daysInMonth();
}

bool isShownYear(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

HsvColor paleOf(const HsvColor &source)
{
    return {source.h, source.s <= 0.1 ? source.s : 0.1, 0.95};
}

QString helpTagOf(const QString &pageText)
{
    return leftCharacters(pageText, 110) + QStringLiteral("... ");
}

QString YearDrawing::writtenDaysText() const
{
    return QStringLiteral("(%1 / %2)").arg(writtenDays).arg(daysInYear);
}

std::optional<YearDrawing> drawYear(int year, const HolidayLookup &holidays, const PageLookup &pages)
{
    if (!isShownYear(year))
        return std::nullopt;
    YearDrawing d;
    d.year = year;
    d.daysInYear = isLeapYear(year) ? 366 : 365;
    const Date newYear = Date::fromYmd(year, 1, 1);
    // dayOfWeek runs from 1 for Sunday to 7 for Saturday: 1 January 2015 gives 5, so the first
    // Saturday is 3 January.
    d.firstSaturday = newYear.addDays(7 - newYear.dayOfWeek());
    for (Date date = newYear; date.year() == year; date = date.addDays(1)) {
        DayCell &c = d.cells[cellOf(date.month(), date.day())];
        c.day = true;
        const int weekday = date.dayOfWeek();
        // Tested before Saturday, so a holiday that falls on a Saturday counts as a holiday.
        if (weekday == 1 || !holidays(date).isEmpty())
            c.kind = DayKind::SundayOrHoliday;
        else if (weekday == 7)
            c.kind = DayKind::Saturday;
        if (const auto text = pages(date)) {
            c.written = true;
            c.helpTag = helpTagOf(*text);
            ++d.writtenDays;
        }
    }
    return d;
}

std::optional<ArrowTarget> arrowTarget(int a, int year, Arrow arrow)
{
    int n = 0;
    int step = -1;
    switch (arrow) {
    case Arrow::Left:
        n = a - 31;
        if (n < 0) {
            --year;
            // 341 is eleven months of 31 cells, so this lands on the same day of December a year
            // back.
            n = a + 341;
        }
        break;
    case Arrow::Right:
        n = a + 31;
        if (n >= kCells) {
            ++year;
            n = a - 341;
        }
        break;
    case Arrow::Up:
        n = a - 1;
        if (n < 0) {
            --year;
            n = kCells - 1;
        }
        break;
    case Arrow::Down:
        step = 1;
        n = a + 1;
        if (n >= kCells) {
            ++year;
            n = 0;
        }
        break;
    }
    if (!isShownYear(year))
        return std::nullopt;
    // A no-day cell is left by stepping back, or forward for Down: Right from 31 January 2015
    // passes 31, 30 and 29 February to reach 28 February. 1 January and 31 December are days in
    // every year, so the walk stays inside the grid.
    while (isNoDay(n, year))
        n += step;
    return ArrowTarget{year, n};
}

std::optional<int> listRowOf(int year)
{
    const int row = year - kListFirstYear;
    if (row < 0 || row >= kListRows)
        return std::nullopt;
    return row;
}

} // namespace yeargrid
