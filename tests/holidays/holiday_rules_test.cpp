/*
 * Checks HolidayRules against tables of dates and the names it must give. PHCheck takes a Date and
 * an option string: its first two characters switch the equinox days on ("01") or off ("00", "02"
 * or an empty string), and the next eight give the first and last year for them. It returns every
 * matching name joined with a full-width slash, or an empty string. Default construction loads the
 * built-in date and weekday tables. HolidayRules::empty() starts with none, so a test adds only
 * the rows it needs. headerHolidays also gives the substitute holiday on a Monday after a holiday
 * Sunday.
 */
#include "holidays/holiday_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the built-in table: a calendar date and the exact name PHCheck must return, empty
// where the date is no holiday.
struct Case
{
    int year, month, day;
    const char16_t *expected;
};

// The built-in tables with the equinox days on from 1950 to 2039.
const Case kBuiltIn[] = {
    {1980, 1, 1, u"元日"},
    {1979, 1, 1, u""},
    {2039, 1, 1, u"元日"},
    {2040, 1, 1, u""},
    {1999, 1, 15, u"成人の日"},
    {2000, 1, 15, u""},
    {2000, 1, 10, u"成人の日"}, // second Monday
    {2000, 1, 17, u""},         // third Monday
    {2000, 1, 3, u""},          // first Monday
    {1989, 4, 29, u"天皇誕生日"},
    {1990, 4, 29, u"みどりの日"},
    {2006, 4, 29, u"みどりの日"},
    {2007, 4, 29, u"昭和の日"},
    {1989, 5, 4, u"国民の休日"},
    {1988, 5, 4, u""},
    {2007, 5, 4, u"みどりの日"},
    {2002, 7, 20, u"海の日"},
    {2003, 7, 20, u""},
    {2003, 7, 21, u"海の日"}, // third Monday
    {2003, 9, 15, u"敬老の日"},
    {2002, 9, 15, u"敬老の日"},
    {2002, 9, 16, u""},
    {2000, 10, 9, u"体育の日"},
    {1999, 10, 10, u"体育の日"},
    {1990, 12, 23, u"天皇誕生日"},
    {1989, 12, 23, u""},
    // Equinox days on both sides of each formula's boundary.
    {1950, 3, 21, u"春分の日"},
    {1950, 9, 23, u"秋分の日"},
    {1959, 3, 21, u"春分の日"},
    {1959, 9, 24, u"秋分の日"},
    {1959, 9, 23, u""},
    {1960, 3, 20, u"春分の日"},
    {1960, 3, 21, u""},
    {1961, 3, 21, u"春分の日"},
    {1976, 3, 20, u"春分の日"},
    {1979, 3, 21, u"春分の日"},
    {1979, 9, 24, u"秋分の日"},
    {1980, 3, 20, u"春分の日"},
    {1980, 9, 23, u"秋分の日"},
    {2012, 9, 22, u"秋分の日"},
    {2012, 9, 23, u""},
    {2025, 3, 20, u"春分の日"},
    {2039, 3, 21, u"春分の日"},
    {2039, 9, 23, u"秋分の日"},
    {1949, 3, 21, u""},
    {2040, 3, 20, u""},
    {2024, 2, 29, u""},
};

// The option "0119502039" turns the equinox days on for 1950 through 2039, the span whose edges
// the table probes.
TEST(PHCheck, builtInRules_giveTheNamesOfEachDate)
{
    const HolidayRules rules;
    for (const Case &c : kBuiltIn) {
        const Date date = Date::fromYmd(c.year, c.month, c.day);
        // The streamed date names the failing row, since every row shares this one assertion.
        EXPECT_EQ(rules.PHCheck(date, u"0119502039"), QString::fromUtf16(c.expected))
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(PHCheck, builtInTables_holdSixteenDateAndFourWeekdayRows)
{
    const HolidayRules rules;
    // Any change to the built-in tables must update these counts and the rows compared below.
    ASSERT_EQ(rules.PHDSet.size(), 16);
    ASSERT_EQ(rules.PHWSet.size(), 4);
    // PHDRule fields in order: month, day, name, first year, last year.
    EXPECT_EQ(rules.PHDSet.first(), (PHDRule{1, 1, u"元日"_s, 1980, 2039}));
    EXPECT_EQ(rules.PHDSet.last(), (PHDRule{12, 23, u"天皇誕生日"_s, 1990, 2039}));
    // PHWRule fields in order: month, ordinal word, weekday word, name, first year, last year.
    EXPECT_EQ(rules.PHWSet.at(1), (PHWRule{7, u"第三"_s, u"月曜"_s, u"海の日"_s, 2003, 2039}));
}

TEST(PHCheck, equinoxDaysFollowTheFormulasOverTheWholeRange)
{
    // Every year from 1980 the days are March 20/21 and September 22/23;
    // September 22 only in the leap years 2012…2036.
    for (int year = 1980; year <= 2039; ++year) {
        // BunHaru and BunAki are free functions that return a day of the month, not a date.
        EXPECT_TRUE(BunHaru(year) == 20 || BunHaru(year) == 21) << year;
        // Worked case: 2016 is at least 2012 and 2016 % 4 == 0, so 22 is expected; 2017 fails the
        // second test and gives 23.
        const bool early = year >= 2012 && year % 4 == 0;
        EXPECT_EQ(BunAki(year), early ? 22 : 23) << year;
    }
}

TEST(PHCheck, equinoxSwitch_offOrOutOfRange_givesNoEquinoxDay)
{
    const HolidayRules rules;
    const Date vernal = Date::fromYmd(2025, 3, 20);
    // Only the switch "01" turns the days on; an empty option gives nothing at all.
    EXPECT_EQ(rules.PHCheck(vernal, u"0019502039"), QString());
    EXPECT_EQ(rules.PHCheck(vernal, u"0219502039"), QString());
    EXPECT_EQ(rules.PHCheck(vernal, u""), QString());
    // The years in the option bound the equinox days inclusively: 1989 is outside 1990..2039, 1990
    // is inside, and a one-year range 2025..2025 still matches.
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1989, 3, 20), u"0119902039"), QString());
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1990, 3, 21), u"0119902039"), u"春分の日"_s);
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2025, 3, 20), u"0119502024"), QString());
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2025, 3, 20), u"0120252025"), u"春分の日"_s);
}

TEST(PHCheck, oneArgumentForm_usesTheOptionSetOnTheRules)
{
    HolidayRules rules;
    const Date vernal = Date::fromYmd(2025, 3, 20);
    // The rules' own default option turns the equinox days on, since this date gives a name before
    // setHSS is called.
    EXPECT_EQ(rules.PHCheck(vernal), u"春分の日"_s);
    rules.setHSS(u"0019502039"_s);
    EXPECT_EQ(rules.PHCheck(vernal), QString());
}

TEST(PHCheck, namesComeInFixedWeekdayEquinoxOrder)
{
    HolidayRules rules;
    // This weekday rule is prepended, yet its name comes after both date names in the expected
    // text, so names are grouped by kind of rule and not by insertion.
    rules.PHWSet.prepend({3, u"第三"_s, u"木曜"_s, u"週の日"_s, 2025, 2025}); // 2025-03-20 is a Thursday
    rules.PHDSet.append({3, 20, u"記念日A"_s, 2025, 2025});
    // Within the date table, position decides: this prepended row precedes the appended one in the
    // output.
    rules.PHDSet.prepend({3, 20, u"記念日B"_s, 2000, 2039});
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2025, 3, 20), u"0119502039"),
              u"記念日B／記念日A／週の日／春分の日"_s);
}

// One weekday rule and a date to try it on; matches says whether PHCheck must return the rule's
// name "X".
struct WeekdayCase
{
    int month;
    const char16_t *ordinal, *weekday;
    int year, mon, day;
    bool matches;
};

const WeekdayCase kWeekday[] = {
    {2, u"最終", u"月曜", 2024, 2, 26, true},  // leap year: from the 23rd
    {2, u"最終", u"月曜", 2023, 2, 27, true},  // from the 22nd
    {2, u"最終", u"月曜", 2023, 2, 20, false},
    {2, u"最終", u"木曜", 2024, 2, 22, false}, // leap year: the 22nd is too early
    {2, u"最終", u"水曜", 2023, 2, 22, true},
    {1, u"最終", u"金曜", 2021, 1, 29, true},
    {1, u"最終", u"月曜", 2021, 1, 25, true},
    {1, u"最終", u"日曜", 2021, 1, 24, false},
    {4, u"最終", u"土曜", 2021, 4, 24, true},
    {4, u"最終", u"金曜", 2021, 4, 23, false},
    {5, u"第四", u"土曜", 2021, 5, 29, false}, // days 29…31 are only reached by the last
    {5, u"第四", u"土曜", 2021, 5, 22, true},
    {5, u"第一", u"土曜", 2021, 5, 1, true},
    {5, u"第一", u"金曜", 2021, 5, 7, true},
    {5, u"第二", u"金曜", 2021, 5, 14, true},
    {5, u"第二", u"金曜", 2021, 5, 7, false},
    {5, u"第三", u"金曜", 2021, 5, 21, true},
    {5, u"第五", u"金曜", 2021, 5, 28, false}, // unknown ordinal word
    {5, u"第四", u"金", 2021, 5, 28, false},    // unknown weekday word
    {6, u"第四", u"金曜", 2021, 5, 28, false},  // other month
};

TEST(PHCheck, weekdayRules_matchTheirWeekOfTheMonth)
{
    for (const WeekdayCase &c : kWeekday) {
        // Starting from empty() and passing "00" leaves this rule as the only possible source of a
        // name.
        HolidayRules rules = HolidayRules::empty();
        rules.PHWSet.append({c.month, QString::fromUtf16(c.ordinal), QString::fromUtf16(c.weekday), u"X"_s,
                             1950, 2039});
        EXPECT_EQ(rules.PHCheck(Date::fromYmd(c.year, c.mon, c.day), u"00"), c.matches ? u"X"_s : QString())
            << c.year << "-" << c.mon << "-" << c.day;
    }
}

TEST(PHCheck, yearRanges_areInclusiveAndAReversedRangeNeverMatches)
{
    HolidayRules rules = HolidayRules::empty();
    rules.PHDSet.append({6, 1, u"一年だけ"_s, 1980, 1980});
    // A reversed range matches no year, even 1985, which lies between its two ends.
    rules.PHDSet.append({6, 2, u"逆"_s, 1990, 1980});
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1980, 6, 1), u"00"), u"一年だけ"_s);
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1981, 6, 1), u"00"), QString());
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1979, 6, 1), u"00"), QString());
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(1985, 6, 2), u"00"), QString());
}

TEST(PHCheck, emptyTables_reportOnlyEquinoxDays)
{
    // empty() clears only the tables; the equinox days come from the option, so 2000-03-20 still
    // has a name.
    const HolidayRules rules = HolidayRules::empty();
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2000, 1, 1), u"0119502039"), QString());
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2000, 3, 20), u"0119502039"), u"春分の日"_s);
}

TEST(HeaderHolidays, mondayAfterAHolidaySunday_isASubstituteHoliday)
{
    const HolidayRules rules;
    const struct
    {
        int year, month, day;
        const char16_t *expected;
    } cases[] = {
        {2006, 1, 2, u"振替休日"},   // 1 January 2006 was a Sunday
        {2006, 1, 1, u"元日"},
        {2006, 1, 3, u""},           // Tuesday: no substitute
        {2019, 5, 6, u"振替休日"},   // 5 May 2019, a Sunday
        {2019, 5, 5, u"こどもの日"},
        {2020, 3, 23, u""},          // the equinox fell on a Friday
        {2021, 3, 22, u""},          // 20 March 2021 was a Saturday
        {2007, 3, 22, u""},
        {2007, 9, 24, u"振替休日"},  // 23 September 2007, a Sunday
        {1989, 1, 2, u"振替休日"},
        {2016, 3, 21, u"振替休日"},  // 20 March 2016, a Sunday
    };
    // headerHolidays is called with the date alone, so the equinox switch comes from the rules'
    // own option; 2016-03-21 shows an equinox Sunday also gives a substitute.
    for (const auto &c : cases)
        EXPECT_EQ(rules.headerHolidays(Date::fromYmd(c.year, c.month, c.day)), QString::fromUtf16(c.expected))
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(HeaderHolidays, mondayWithItsOwnHoliday_showsItsOwnNames)
{
    const HolidayRules rules;
    // 2000-01-09 is a Sunday, the 10th the second Monday of January.
    HolidayRules withSunday = rules;
    withSunday.PHDSet.append({1, 9, u"日曜祝日"_s, 2000, 2000});
    // A Monday with a holiday of its own shows only that name, not a substitute as well.
    EXPECT_EQ(withSunday.headerHolidays(Date::fromYmd(2000, 1, 10)), u"成人の日"_s);
}

} // namespace
