/*
 * Turns the two rule tables into ten-cell display rows and back, and reads and steps the equinox
 * option's text. rowsFromRules gives plain rows. SortShuku spaces them, fills the constant cells
 * and orders them by shukuHiSortKey. commitRows strips the spaces again and rebuilds the tables in
 * list order. cellNumber reads every numeric cell, so spaced and plain texts give the same numbers
 * at each step.
 */
#include "holidays/holiday_list.h"

#include "app/page_names.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstEquinoxYear = kPageFirstYear;
constexpr int kLastEquinoxYear = kPageLastYear;

QString spacedDay(int day)
{
    // One-digit days get four spaces and others two: 5 gives "    5", and 15 gives "  15".
    return (day < 10 ? u"    "_s : u"  "_s) + QString::number(day);
}

} // namespace

int cellNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype digits = 0;
    // At most one leading sign is kept. The digits that follow end at the first other character,
    // so "12月" reads as 12.
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++digits;
    // isDigit also accepts non-ASCII digits such as full-width ones; the < 128 test keeps only
    // ASCII digits, which toInt can read.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    bool ok = false;
    const int value = text.left(digits).toInt(&ok);
    // A lone sign, no digits, or a value too large for int fails toInt and gives 0.
    return ok ? value : 0;
}

QString spacedMonth(int month)
{
    return month < 10 ? u"  "_s + QString::number(month) : QString::number(month);
}

QList<ShukuHiRow> rowsFromRules(const HolidayRules &rules)
{
    QList<ShukuHiRow> rows;
    for (const PHDRule &rule : rules.PHDSet) {
        ShukuHiRow row;
        row[ShukuHiRow::Month] = QString::number(rule.month);
        row[ShukuHiRow::DayOrOrdinal] = QString::number(rule.day);
        row[ShukuHiRow::Name] = rule.name;
        row[ShukuHiRow::FirstYear] = QString::number(rule.firstYear);
        row[ShukuHiRow::LastYear] = QString::number(rule.lastYear);
        // Fixed-date rows get kind "1". Weekday rows below get "2", which isDateRule treats as not
        // a date rule.
        row[ShukuHiRow::Kind] = u"1"_s;
        rows.append(row);
    }
    for (const PHWRule &rule : rules.PHWSet) {
        ShukuHiRow row;
        row[ShukuHiRow::Month] = QString::number(rule.month);
        row[ShukuHiRow::DayOrOrdinal] = rule.ordinal;
        row[ShukuHiRow::DayUnitOrWeekday] = rule.weekday;
        row[ShukuHiRow::Name] = rule.name;
        row[ShukuHiRow::FirstYear] = QString::number(rule.firstYear);
        row[ShukuHiRow::LastYear] = QString::number(rule.lastYear);
        row[ShukuHiRow::Kind] = u"2"_s;
        rows.append(row);
    }
    return rows;
}

qint64 shukuHiSortKey(const ShukuHiRow &row, int year)
{
    // A month outside 1…12 can only come from a hand-made rules file; it
    // sorts at the nearest end of the year instead of breaking the list.
    const int month = std::clamp(cellNumber(row[ShukuHiRow::Month]), 1, 12);
    // Fixed dates sort at midnight of their day in the given year.
    if (row.isDateRule()) {
        // 29 February in a common year takes 28 February's place.
        return Date::fromYmd(year, month, cellNumber(row[ShukuHiRow::DayOrOrdinal])).totalSeconds();
    }
    // Day 31 is asked for in every month so that, as with 29 February, it lands on the month's
    // last day.
    const Date lastDay = Date::fromYmd(year, month, 31);
    const int hour = PHOrdinalIndex(row[ShukuHiRow::DayOrOrdinal]) + 1;    // 0 for an unknown word
    const int minute = PHWeekdayNumber(row[ShukuHiRow::DayUnitOrWeekday]); // 0 for an unknown word
    // For 第二 月曜 in January, the key is 31 January at midnight plus 2 hours and 2 minutes. Every
    // January fixed date is at or before that midnight, so it sorts earlier.
    return lastDay.totalSeconds() + hour * 3600 + minute * 60;
}

void SortShuku(QList<ShukuHiRow> &rows, int currentYear)
{
    for (ShukuHiRow &row : rows) {
        if (row.isDateRule()) {
            // cellNumber ignores any spacing already there, so a second run gives the same text.
            row[ShukuHiRow::DayOrOrdinal] = spacedDay(cellNumber(row[ShukuHiRow::DayOrOrdinal]));
            row[ShukuHiRow::DayUnitOrWeekday] = u"  日"_s;
        }
        // The key is stored as text in the hidden column, and the list's order is the order of
        // these keys.
        row[ShukuHiRow::SortKey] = QString::number(shukuHiSortKey(row, currentYear));
        const int month = cellNumber(row[ShukuHiRow::Month]);
        if (month < 10)
            row[ShukuHiRow::Month] = spacedMonth(month);
        row[ShukuHiRow::MonthUnit] = u"  月"_s;
        row[ShukuHiRow::Dash] = u"-"_s;
    }
    // The keys are compared as numbers: the same order as their ten-digit
    // texts, and still right outside the years where every key has ten.
    std::stable_sort(rows.begin(), rows.end(), [](const ShukuHiRow &a, const ShukuHiRow &b) {
        // stable_sort keeps rows with equal keys, such as two rules on one date, in their existing
        // order.
        return a[ShukuHiRow::SortKey].toLongLong() < b[ShukuHiRow::SortKey].toLongLong();
    });
}

void commitRows(QList<ShukuHiRow> &rows, HolidayRules &rules)
{
    rules.PHDSet.clear();
    rules.PHWSet.clear();
    for (ShukuHiRow &row : rows) {
        // The spaces also come out of the caller's rows, so the list is left unspaced after a
        // commit.
        row[ShukuHiRow::Month].remove(u' ');
        row[ShukuHiRow::DayOrOrdinal].remove(u' ');
        const int month = cellNumber(row[ShukuHiRow::Month]);
        const int firstYear = cellNumber(row[ShukuHiRow::FirstYear]);
        const int lastYear = cellNumber(row[ShukuHiRow::LastYear]);
        if (row.isDateRule()) {
            // Fields go in PHDRule's order: month, day, name, first year, last year. Weekday rules
            // below keep their ordinal and weekday words as text.
            rules.PHDSet.append({month, cellNumber(row[ShukuHiRow::DayOrOrdinal]), row[ShukuHiRow::Name],
                                 firstYear, lastYear});
        } else {
            rules.PHWSet.append({month, row[ShukuHiRow::DayOrOrdinal], row[ShukuHiRow::DayUnitOrWeekday],
                                 row[ShukuHiRow::Name], firstYear, lastYear});
        }
    }
}

EquinoxFields EquinoxFields::fromHSS(QStringView hss)
{
    EquinoxFields f;
    // Only a leading "00" turns the switch off, so an empty text counts as on.
    f.on = !hss.startsWith(u"00");
    // Characters 2 to 5 hold the first year and the rest the last year: "0119502039" gives on,
    // "1950" and "2039".
    f.firstYear = hss.mid(2, 4).toString();
    f.lastYear = hss.size() > 6 ? hss.mid(6).toString() : QString();
    if (f.firstYear.isEmpty())
        f.firstYear = QString::number(kFirstEquinoxYear);
    if (f.lastYear.isEmpty())
        f.lastYear = QString::number(kLastEquinoxYear);
    return f;
}

QString EquinoxFields::toHSS() const
{
    // The year texts are joined as they are, with no padding to four characters.
    return (on ? u"01"_s : u"00"_s) + firstYear + lastYear;
}

bool EquinoxFields::step(bool firstSelected, bool up)
{
    const int first = cellNumber(firstYear);
    const int last = cellNumber(lastYear);
    if (firstSelected) {
        // The tests first < last and last > first keep the two years from crossing. A refused step
        // returns false and changes nothing.
        if (up && first < last)
            firstYear = QString::number(first + 1);
        else if (!up && first > kFirstEquinoxYear)
            firstYear = QString::number(first - 1);
        else
            return false;
    } else {
        if (up && last < kLastEquinoxYear)
            lastYear = QString::number(last + 1);
        else if (!up && last > first)
            lastYear = QString::number(last - 1);
        else
            return false;
    }
    return true;
}
