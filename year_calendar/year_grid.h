#pragma once

#include "app/page_names.h"
#include "platform/date.h"
#include "platform/hsv_color.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The year calendar's grid as data: 12 month columns of 31 rows each, one
// cell for every month and day number 1..31 whether or not the day exists.
// The window paints from this model and asks it which cells are days and
// which cell is marked; it never reads those back from fill colours.
namespace yeargrid {

constexpr int kCells = 372;
constexpr int kFirstYear = kPageFirstYear;
constexpr int kLastYear = kPageLastYear;

constexpr int cellOf(int month, int day) { return (month - 1) * 31 + (day - 1); }
constexpr int monthOf(int cell) { return cell / 31 + 1; }
constexpr int dayOf(int cell) { return cell % 31 + 1; }
bool isLeapYear(int year);
// A cell that stands for no date in that year (30 February, 31 April, ...).
bool isNoDay(int cell, int year);
bool isShownYear(int year);

enum class DayKind { Weekday, Saturday, SundayOrHoliday };

// The pale weekday, Saturday and Sunday fills: the source's hue, its
// saturation capped at 0.1, value 0.95 (never white, so never a no-day).
HsvColor paleOf(const HsvColor &source);

// The hover tip of a written day: its first 110 characters and "... ",
// which is added to short pages too.
QString helpTagOf(const QString &pageText);

struct DayCell
{
    bool day = false; // the cell stands for a date of the year
    DayKind kind = DayKind::Weekday;
    bool written = false;
    QString helpTag;
};

struct YearDrawing
{
    int year = 0;
    std::array<DayCell, kCells> cells;
    int writtenDays = 0;
    int daysInYear = 365;
    Date firstSaturday;
    // "(12 / 365)"
    QString writtenDaysText() const;
};

// The holiday names of a date ("" for none) and the whole text of the day's
// page (nothing when the day has no page).
using HolidayLookup = std::function<QString(const Date &)>;
using PageLookup = std::function<std::optional<QString>(const Date &)>;

// The year as drawn; nothing for a year outside 1950..2039.
std::optional<YearDrawing> drawYear(int year, const HolidayLookup &holidays, const PageLookup &pages);

// Where an arrow key moves the mark. A step out of January or December goes
// to the neighbouring year; a step that lands on a no-day cell slides to the
// nearest day (back for left, right and up, forward for down).
enum class Arrow { Left, Right, Up, Down };
struct ArrowTarget
{
    int year = 0;
    int cell = 0;
};
// Nothing when the step would leave the years the calendar can show.
std::optional<ArrowTarget> arrowTarget(int markedCell, int year, Arrow arrow);

// The hover codes: day cells 0..371, month headers 372..383 and these.
constexpr int kHoverNone = -1;
constexpr int kHoverMonth = 372;
constexpr int kHoverNextYear = 384;
constexpr int kHoverPrevYear = 385;
constexpr int kHoverYear = 386;

// The year list's rows: 1950..2037, one year each.
constexpr int kListFirstYear = kPageFirstYear;
constexpr int kListRows = 88;
// The row of a year; nothing for 2038 and 2039, which have no row.
std::optional<int> listRowOf(int year);

} // namespace yeargrid
