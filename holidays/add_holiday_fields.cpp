/*
 * Keeps the add-holiday dialog's four field texts, moves them one step at a time within their
 * ranges, and turns them with a name into a new list row. opening gives the starting texts. NDown
 * and NUp each change one field and report whether it moved, keeping the first year no later than
 * the last. AddShukuhi builds a fixed-date row and AddShukuShu a weekday row. Both first pass the
 * shared name and month checks and end with the same year correction, so every returned row has
 * years inside the page's range.
 */
#include "holidays/add_holiday_fields.h"

#include "app/page_names.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstYear = kPageFirstYear;
constexpr int kLastYear = kPageLastYear;

QString twoDigits(int value)
{
    // Pads to at least two digits without cutting: 5 gives "05", and 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The years as the rule will keep them: an impossible first year becomes
// 1950, then an impossible last year (or one before the first) 2039.
void correctYears(const AddHolidayFields &fields, ShukuHiRow &row)
{
    // cellNumber reads an empty or non-numeric field as 0, which falls below the first year and is
    // replaced.
    int first = cellNumber(fields.text[AddHolidayFields::FirstYear]);
    int last = cellNumber(fields.text[AddHolidayFields::LastYear]);
    if (first < kFirstYear || first > kLastYear)
        first = kFirstYear;
    // The last year is compared with the already corrected first year. First "1800" and last
    // "1960" become 1950 and 1960, while first 2000 and last 1999 keep 2000 and become 2039.
    if (last < kFirstYear || last > kLastYear || last < first)
        last = kLastYear;
    row[ShukuHiRow::FirstYear] = QString::number(first);
    row[ShukuHiRow::LastYear] = QString::number(last);
}

// The checks both kinds of rule share; a refusal ends the add.
std::optional<AddHolidayResult> refuseNameOrMonth(const AddHolidayFields &fields, const QString &name)
{
    // A name the rules file could only store cut short is refused here, where
    // the user can still shorten it.
    if (name.isEmpty() || name.toUtf8().size() > kMaxHolidayNameBytes)
        return AddHolidayResult{std::nullopt, true};
    // A spaced month text such as "  5" reads as 5.
    const int month = cellNumber(fields.text[AddHolidayFields::Month]);
    if (month < 1 || month > 12)
        return AddHolidayResult{};
    // No value means both checks passed and the caller goes on. A bad month refuses with focusName
    // false, so the name is not blamed.
    return std::nullopt;
}

} // namespace

QString weekdayValue(int index)
{
    // Index / 7 picks the ordinal and index % 7 + 1 the weekday. For example, 8 gives "第二" and "月"
    // from "月曜", so "第二月". Out-of-range indexes give an empty string.
    if (index < 0 || index >= kWeekdayValueCount)
        return {};
    // The weekday letter is the first character of the weekday word.
    return PHOrdinal(index / 7) + PHWeekday(index % 7 + 1).left(1);
}

int weekdayValueIndex(QStringView value)
{
    // A linear search that rebuilds each of the 35 values in turn; the result is the value's place
    // in stepping order.
    for (int i = 0; i < kWeekdayValueCount; ++i)
        if (value == weekdayValue(i))
            return i;
    return -1;
}

AddHolidayFields AddHolidayFields::opening(int currentMonth, bool weekdayRule)
{
    AddHolidayFields f;
    f.weekdayRule = weekdayRule;
    // The texts follow the Field order. A fixed-date rule starts on day 1 and a weekday rule on
    // index 0, and the years span the full range.
    f.text = {spacedMonth(currentMonth), weekdayRule ? weekdayValue(0) : u"1"_s, QString::number(kFirstYear),
              QString::number(kLastYear)};
    return f;
}

bool AddHolidayFields::NDown(int field)
{
    // Read once before the switch because the day case needs the month to bound February.
    const int month = cellNumber(text[Month]);
    switch (field) {
    case Month:
        if (month >= 12)
            return false;
        text[Month] = spacedMonth(month + 1);
        return true;
    case DayOrWeekday:
        if (weekdayRule) {
            const int i = weekdayValueIndex(text[DayOrWeekday]);
            // An unrecognised value (-1) does not step, nor does the last value, index 34.
            if (i < 0 || i + 1 >= kWeekdayValueCount)
                return false;
            text[DayOrWeekday] = weekdayValue(i + 1);
            return true;
        } else {
            // Only February is bounded while stepping; a 31st in a 30-day
            // month is refused when the rule is added.
            const int day = cellNumber(text[DayOrWeekday]);
            // February stops at 29 and every other month at 31. A day text of "abc" reads as 0 and
            // steps to 1.
            if (day >= (month == 2 ? 29 : 31))
                return false;
            text[DayOrWeekday] = QString::number(day + 1);
            return true;
        }
    case FirstYear: {
        const int first = cellNumber(text[FirstYear]);
        // The first year may rise only while below the last year, so first ≤ last still holds
        // after stepping.
        if (first >= cellNumber(text[LastYear]))
            return false;
        text[FirstYear] = QString::number(first + 1);
        return true;
    }
    case LastYear: {
        const int last = cellNumber(text[LastYear]);
        if (last >= kLastYear)
            return false;
        text[LastYear] = QString::number(last + 1);
        return true;
    }
    default:
        return false;
    }
}

bool AddHolidayFields::NUp(int field)
{
    switch (field) {
    case Month: {
        const int month = cellNumber(text[Month]);
        if (month <= 1)
            return false;
        text[Month] = spacedMonth(month - 1);
        return true;
    }
    case DayOrWeekday:
        if (weekdayRule) {
            const int i = weekdayValueIndex(text[DayOrWeekday]);
            // Covers both the first value and an unrecognised one (-1).
            if (i <= 0)
                return false;
            text[DayOrWeekday] = weekdayValue(i - 1);
            return true;
        } else {
            const int day = cellNumber(text[DayOrWeekday]);
            if (day <= 1)
                return false;
            text[DayOrWeekday] = QString::number(day - 1);
            return true;
        }
    case FirstYear: {
        const int first = cellNumber(text[FirstYear]);
        if (first <= kFirstYear)
            return false;
        text[FirstYear] = QString::number(first - 1);
        return true;
    }
    case LastYear: {
        const int last = cellNumber(text[LastYear]);
        // The last year may fall only while above the first year.
        if (cellNumber(text[FirstYear]) >= last)
            return false;
        text[LastYear] = QString::number(last - 1);
        return true;
    }
    default:
        return false;
    }
}

AddHolidayResult AddShukuhi(const AddHolidayFields &fields, const QString &name)
{
    // A refusal from the shared checks is returned as it is, keeping its focusName flag.
    if (auto refused = refuseNameOrMonth(fields, name))
        return *refused;
    const int month = cellNumber(fields.text[AddHolidayFields::Month]);
    const int day = cellNumber(fields.text[AddHolidayFields::DayOrWeekday]);
    if (day < 1 || day > 31)
        return {};
    const bool thirtyDays = month == 4 || month == 6 || month == 9 || month == 11;
    // April, June, September and November stop at 30, and February at 29 whatever the year, so 29
    // February is kept for leap years.
    if ((thirtyDays && day > 30) || (month == 2 && day > 29))
        return {};

    ShukuHiRow row;
    row[ShukuHiRow::Month] = twoDigits(month);
    row[ShukuHiRow::DayOrOrdinal] = twoDigits(day);
    row[ShukuHiRow::Name] = name;
    correctYears(fields, row);
    // Kind "1" is what ShukuHiRow::isDateRule tests.
    row[ShukuHiRow::Kind] = u"1"_s;
    return {row, false};
}

AddHolidayResult AddShukuShu(const AddHolidayFields &fields, const QString &name)
{
    if (auto refused = refuseNameOrMonth(fields, name))
        return *refused;
    const QString &value = fields.text[AddHolidayFields::DayOrWeekday];
    // The ordinal is the first two characters, e.g. "第二" from "第二月". It is empty only when the
    // field is empty.
    const QString ordinal = value.left(2);
    if (ordinal.isEmpty())
        return {};

    ShukuHiRow row;
    row[ShukuHiRow::Month] = twoDigits(cellNumber(fields.text[AddHolidayFields::Month]));
    row[ShukuHiRow::DayOrOrdinal] = ordinal;
    // The weekday letter plus "曜" rebuilds the weekday word, "月" giving "月曜", which
    // PHWeekdayNumber recognises. Kind is left empty, which marks a weekday rule.
    row[ShukuHiRow::DayUnitOrWeekday] = value.mid(2, 1) + u"曜"_s;
    row[ShukuHiRow::Name] = name;
    correctYears(fields, row);
    return {row, false};
}
