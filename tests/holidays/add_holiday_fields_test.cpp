/*
 * Tests the holiday-entry field model and the two functions that turn it into rule rows.
 * AddHolidayFields holds four texts: month, day or weekday value, first year and last year. NDown
 * and NUp step one field within its limits and report whether it moved, and opening builds the
 * starting state for a month. AddShukuhi builds a ShukuHiRow for a fixed date and AddShukuShu
 * builds one for a weekday rule. Both signal refusal with an empty row and set focusName when the
 * name is at fault.
 */
#include "holidays/add_holiday_fields.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Chooses whether a case calls NDown or NUp.
enum Arrow
{
    Down,
    Up
};

// field is the index 0 to 3 into text; weekdayRule decides whether field 1 steps through day
// numbers or weekday values.
struct StepCase
{
    bool weekdayRule;
    int field;
    const char16_t *month, *dayOrWeekday, *first, *last;
    Arrow arrow;
    const char16_t *expected; // text of the stepped field afterwards
};

// The down arrow makes numbers larger, the up arrow smaller.
const StepCase kSteps[] = {
    {false, 0, u"  9", u"1", u"1950", u"2039", Down, u"10"},
    {false, 0, u"10", u"1", u"1950", u"2039", Up, u"  9"},
    {false, 0, u"12", u"1", u"1950", u"2039", Down, u"12"},
    {false, 0, u"  1", u"1", u"1950", u"2039", Up, u"  1"},
    {false, 0, u"  1", u"1", u"1950", u"2039", Down, u"  2"},
    {false, 1, u"  2", u"28", u"1950", u"2039", Down, u"29"},
    {false, 1, u"  2", u"29", u"1950", u"2039", Down, u"29"},
    {false, 1, u"  4", u"30", u"1950", u"2039", Down, u"31"},
    {false, 1, u"  4", u"31", u"1950", u"2039", Down, u"31"},
    {false, 1, u"  4", u"1", u"1950", u"2039", Up, u"1"},
    {false, 1, u"  4", u"10", u"1950", u"2039", Up, u"9"},
    {true, 1, u"  1", u"第一土", u"1950", u"2039", Down, u"第二日"},
    {true, 1, u"  1", u"第四土", u"1950", u"2039", Down, u"最終日"},
    {true, 1, u"  1", u"最終土", u"1950", u"2039", Down, u"最終土"},
    {true, 1, u"  1", u"第一日", u"1950", u"2039", Up, u"第一日"},
    {true, 1, u"  1", u"最終日", u"1950", u"2039", Up, u"第四土"},
    {true, 1, u"  1", u"第三水", u"1950", u"2039", Up, u"第三火"},
    {false, 2, u"  1", u"1", u"2000", u"2000", Down, u"2000"},
    {false, 2, u"  1", u"1", u"1999", u"2000", Down, u"2000"},
    {false, 2, u"  1", u"1", u"1950", u"2039", Up, u"1950"},
    {false, 2, u"  1", u"1", u"1951", u"2039", Up, u"1950"},
    {false, 3, u"  1", u"1", u"1950", u"2039", Down, u"2039"},
    {false, 3, u"  1", u"1", u"1950", u"2038", Down, u"2039"},
    {false, 3, u"  1", u"1", u"2000", u"2000", Up, u"2000"},
    {false, 3, u"  1", u"1", u"2000", u"2001", Up, u"2000"},
};

// The table shows the limits. The month stops at 1 and 12, and a month below 10 is padded to three
// characters. The day stops at 29 in February but at 31 in April, which leaves impossible dates to
// AddShukuhi. The first year cannot pass the last year nor go below 1950, and the last year cannot
// fall below the first nor exceed 2039. After the fourth Saturday comes the last Sunday.
TEST(AddHolidayFields, steppingTable)
{
    for (const StepCase &c : kSteps) {
        AddHolidayFields f;
        f.weekdayRule = c.weekdayRule;
        f.text = {QString::fromUtf16(c.month), QString::fromUtf16(c.dayOrWeekday),
                  QString::fromUtf16(c.first), QString::fromUtf16(c.last)};
        const AddHolidayFields before = f;
        const bool moved = c.arrow == Down ? f.NDown(c.field) : f.NUp(c.field);
        EXPECT_EQ(f.text[c.field], QString::fromUtf16(c.expected))
            << "field " << c.field << " from " << before.text[c.field].toStdString();
        // A step at a limit must return false and leave the text unchanged; any change must return
        // true.
        EXPECT_EQ(moved, f.text[c.field] != before.text[c.field]);
        // Stepping one field must never touch the other three.
        for (int other = 0; other < AddHolidayFields::FieldCount; ++other) {
            if (other != c.field) {
                EXPECT_EQ(f.text[other], before.text[other]);
            }
        }
    }
}

// The loop ends only when NDown returns false at the last value. Index 6 being the first Saturday
// and index 7 the second Sunday shows seven weekdays per ordinal, starting with Sunday.
TEST(AddHolidayFields, weekdayValuesRunOrdinalByOrdinal_sundayToSaturday)
{
    AddHolidayFields f = AddHolidayFields::opening(1, true);
    QStringList seen = {f.text[1]};
    while (f.NDown(1))
        seen << f.text[1];
    ASSERT_EQ(seen.size(), kWeekdayValueCount);
    EXPECT_EQ(seen.at(6), u"第一土"_s);
    EXPECT_EQ(seen.at(7), u"第二日"_s);
    EXPECT_EQ(seen.at(9), u"第二火"_s);
    EXPECT_EQ(seen.last(), u"最終土"_s);
}

// A month opens as "  5" but as "11", the day as 1 or the first Sunday, and the years as the whole
// range from 1950 to 2039.
TEST(AddHolidayFields, opening_showsTheMonthSpacedAndTheWholeRange)
{
    const AddHolidayFields may = AddHolidayFields::opening(5, false);
    EXPECT_EQ(may.text, (std::array<QString, 4>{u"  5"_s, u"1"_s, u"1950"_s, u"2039"_s}));
    const AddHolidayFields nov = AddHolidayFields::opening(11, true);
    EXPECT_EQ(nov.text, (std::array<QString, 4>{u"11"_s, u"第一日"_s, u"1950"_s, u"2039"_s}));
}

// The year defaults give the full range, so only the month and day vary unless a case passes
// years.
AddHolidayFields dateFields(const char16_t *month, const char16_t *day, const char16_t *first = u"1950",
                            const char16_t *last = u"2039")
{
    AddHolidayFields f;
    f.text = {QString::fromUtf16(month), QString::fromUtf16(day), QString::fromUtf16(first),
              QString::fromUtf16(last)};
    return f;
}

// Row layout as checked: the month and day are made two digits in slots 0 and 2, the name is in 4,
// the years are in 5 and 7, and slot 8 holds "1" for a date rule. Slots 1, 3 and 9 stay empty.
TEST(AddShukuhi, fixedDateRule_becomesATwoDigitRow)
{
    const AddHolidayResult result = AddShukuhi(dateFields(u"  5", u"3"), u"憲法記念日"_s);
    ASSERT_TRUE(result.row);
    const ShukuHiRow &row = *result.row;
    EXPECT_EQ(row[0], u"05"_s);
    EXPECT_EQ(row[1], QString());
    EXPECT_EQ(row[2], u"03"_s);
    EXPECT_EQ(row[3], QString());
    EXPECT_EQ(row[4], u"憲法記念日"_s);
    EXPECT_EQ(row[5], u"1950"_s);
    EXPECT_EQ(row[7], u"2039"_s);
    EXPECT_EQ(row[8], u"1"_s);
    EXPECT_EQ(row[9], QString());
}

// The name limit counts UTF-8 bytes: 85 of 祝 at 3 bytes each is 255 and is accepted, while 86 is
// 258 and is refused. Only name faults set focusName; an impossible month or day is refused
// without it.
TEST(AddShukuhi, impossibleEntriesAreRefused)
{
    const struct
    {
        const char *what;
        AddHolidayFields fields;
        QString name;
        bool accepted, focusName;
    } cases[] = {
        {"empty name", dateFields(u"  5", u"3"), QString(), false, true},
        {"name of 255 bytes", dateFields(u"  5", u"3"), QString(85, u'祝'), true, false},
        {"name of 258 bytes", dateFields(u"  5", u"3"), QString(86, u'祝'), false, true},
        {"31 April", dateFields(u"  4", u"31"), u"x"_s, false, false},
        {"30 April", dateFields(u"  4", u"30"), u"x"_s, true, false},
        {"31 November", dateFields(u"11", u"31"), u"x"_s, false, false},
        {"30 February", dateFields(u"  2", u"30"), u"x"_s, false, false},
        {"29 February", dateFields(u"  2", u"29"), u"x"_s, true, false},
        {"31 December", dateFields(u"12", u"31"), u"x"_s, true, false},
        {"month 13", dateFields(u"13", u"1"), u"x"_s, false, false},
        {"month 0", dateFields(u"0", u"1"), u"x"_s, false, false},
        {"day 0", dateFields(u"  1", u"0"), u"x"_s, false, false},
        {"day 32", dateFields(u"  1", u"32"), u"x"_s, false, false},
    };
    for (const auto &c : cases) {
        const AddHolidayResult result = AddShukuhi(c.fields, c.name);
        EXPECT_EQ(result.row.has_value(), c.accepted) << c.what;
        EXPECT_EQ(result.focusName, c.focusName) << c.what;
    }
}

// Years are corrected rather than refused. A first year out of range becomes 1950: 1949 becomes
// 1950, and 2040 becomes 1950. A last year out of range or before the first becomes 2039: 2040
// becomes 2039, and 1990 after 2000 becomes 2039.
TEST(AddShukuhi, impossibleYearsArePutRightSilently)
{
    const struct
    {
        const char16_t *first, *last, *keptFirst, *keptLast;
    } cases[] = {
        {u"1949", u"2000", u"1950", u"2000"}, {u"2040", u"2039", u"1950", u"2039"},
        {u"2000", u"1990", u"2000", u"2039"}, {u"1960", u"2040", u"1960", u"2039"},
        {u"1980", u"1980", u"1980", u"1980"},
    };
    for (const auto &c : cases) {
        const AddHolidayResult result = AddShukuhi(dateFields(u"  1", u"1", c.first, c.last), u"x"_s);
        ASSERT_TRUE(result.row);
        EXPECT_EQ((*result.row)[5], QString::fromUtf16(c.keptFirst));
        EXPECT_EQ((*result.row)[7], QString::fromUtf16(c.keptLast));
    }
}

// The value 第二月 is split into the ordinal 第二 and the weekday with 曜 appended. An empty slot 8
// marks the row as not a date rule.
TEST(AddShukuShu, weekdayRule_splitsTheValueIntoOrdinalAndWeekdayWord)
{
    AddHolidayFields f = AddHolidayFields::opening(1, true);
    f.text[1] = u"第二月"_s;
    const AddHolidayResult result = AddShukuShu(f, u"成人の日"_s);
    ASSERT_TRUE(result.row);
    const ShukuHiRow &row = *result.row;
    EXPECT_EQ(row[0], u"01"_s);
    EXPECT_EQ(row[2], u"第二"_s);
    EXPECT_EQ(row[3], u"月曜"_s);
    EXPECT_EQ(row[4], u"成人の日"_s);
    EXPECT_EQ(row[5], u"1950"_s);
    EXPECT_EQ(row[7], u"2039"_s);
    EXPECT_EQ(row[8], QString());
    EXPECT_FALSE(row.isDateRule());
}

// An empty name moves focus to the name, while an empty weekday value or month 13 is refused
// without a row.
TEST(AddShukuShu, refusals)
{
    AddHolidayFields f = AddHolidayFields::opening(1, true);
    EXPECT_TRUE(AddShukuShu(f, QString()).focusName);
    EXPECT_FALSE(AddShukuShu(f, QString()).row);
    f.text[1].clear();
    EXPECT_FALSE(AddShukuShu(f, u"x"_s).row);
    f = AddHolidayFields::opening(1, true);
    f.text[0] = u"13"_s;
    EXPECT_FALSE(AddShukuShu(f, u"x"_s).row);
}

} // namespace
