#pragma once

#include "app/page_names.h"
#include "holidays/holiday_rules.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

// One row of the holiday list on the settings window: ten text cells, as the
// list shows them (columns 8 and 9 are hidden).
//   0 month, spaced          1 "  月"
//   2 day, spaced / ordinal  3 "  日" / weekday word
//   4 name                   5 first year   6 "-"   7 last year
//   8 "1" for a fixed-date rule, anything else a weekday rule
//   9 sort key
struct ShukuHiRow
{
    enum Column
    {
        Month = 0,
        MonthUnit,
        DayOrOrdinal,
        DayUnitOrWeekday,
        Name,
        FirstYear,
        Dash,
        LastYear,
        Kind,
        SortKey,
        ColumnCount
    };
    std::array<QString, ColumnCount> cells;

    QString &operator[](int column) { return cells[column]; }
    const QString &operator[](int column) const { return cells[column]; }
    bool isDateRule() const { return cells[Kind] == u"1"; }

    friend bool operator==(const ShukuHiRow &, const ShukuHiRow &) = default;
};

// The list's column widths in pixels; 0 hides a column.
inline constexpr std::array<int, ShukuHiRow::ColumnCount> kShukuHiColumnWidths = {22, 20, 26, 26, 88,
                                                                                  34, 10, 34, 0,  0};

// The number a cell stands for: leading spaces and zeros do not count
// ("  5", "05" and "5" are all 5); text that is no number is 0.
int cellNumber(QStringView text);

// A month below 10 behind two spaces, so the one-digit months line up.
QString spacedMonth(int month);

// The rows of the rules in force, fixed-date rules first, unsorted and
// unspaced.
QList<ShukuHiRow> rowsFromRules(const HolidayRules &rules);

// Seconds from 1904-01-01 to the rule's moment in the given year: midnight
// of a fixed date; for a weekday rule the last day of its month at the
// ordinal's hour and the weekday's minute, so within a month the weekday
// rules come after every fixed date and in ordinal, then weekday order.
qint64 shukuHiSortKey(const ShukuHiRow &row, int year);

// Spaces the month and day cells, writes the constant cells and the keys,
// and sorts by key. Rows with equal keys keep their order. Running it again
// changes nothing.
void SortShuku(QList<ShukuHiRow> &rows, int currentYear);

// Rebuilds both tables from the list in its order (plain numbers in the
// month and day columns; ordinary spaces removed from those cells of the
// list too). An empty list leaves no rules at all.
void commitRows(QList<ShukuHiRow> &rows, HolidayRules &rules);

// The equinox part of the page: the switch and the two year texts.
struct EquinoxFields
{
    bool on = true;
    QString firstYear = QString::number(kPageFirstYear);
    QString lastYear = QString::number(kPageLastYear);

    // "00…" switches off, anything else on; empty years become 1950 and 2039.
    static EquinoxFields fromHSS(QStringView hss);
    QString toHSS() const;

    // The page's year arrows: up raises, down lowers the selected year,
    // keeping 1950 ≤ first ≤ last ≤ 2039. False when nothing moved.
    bool step(bool firstSelected, bool up);

    friend bool operator==(const EquinoxFields &, const EquinoxFields &) = default;
};
