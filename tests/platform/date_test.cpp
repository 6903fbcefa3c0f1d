/*
 * Checks the Date type and the Clock: days and seconds count from 1904-01-01, out-of-range days
 * clamp to the month while month 13 gives an invalid date, month and year steps clamp the day,
 * weekdays run Sunday 1 to Saturday 7, and a pinned day replaces the system date until unpinned.
 */
#include "platform/date.h"

#include <gtest/gtest.h>

TEST(Date, dayNumber_countsFrom1904)
{
    EXPECT_EQ(Date::fromYmd(1904, 1, 1).dayNumber(), 0);
    EXPECT_EQ(Date::fromYmd(1904, 1, 2).dayNumber(), 1);
    EXPECT_EQ(Date::fromYmd(1903, 12, 31).dayNumber(), -1);
    EXPECT_EQ(Date::fromDayNumber(Date::fromYmd(2039, 12, 31).dayNumber()), Date::fromYmd(2039, 12, 31));
    EXPECT_EQ(Date::fromYmd(1904, 1, 2).totalSeconds(), 86400);
    // One second before day 0 lands on the day before, so seconds are floored to whole days rather
    // than truncated toward zero.
    EXPECT_EQ(Date::fromTotalSeconds(-1), Date::fromYmd(1903, 12, 31));
}

TEST(Date, fromYmd_clampsDayToMonthLength)
{
    struct Case { int y, m, d; int ey, em, ed; };
    // 1900 is a century year without 29 February while 2000 has one; day 0 is raised to 1, not
    // carried into the month before.
    const Case cases[] = {
        {2024, 2, 31, 2024, 2, 29},
        {2023, 2, 29, 2023, 2, 28},
        {1900, 2, 29, 1900, 2, 28},
        {2000, 2, 30, 2000, 2, 29},
        {2006, 11, 31, 2006, 11, 30},
        {2006, 12, 0, 2006, 12, 1},
    };
    for (const auto &c : cases) {
        const Date d = Date::fromYmd(c.y, c.m, c.d);
        EXPECT_EQ(d, Date::fromYmd(c.ey, c.em, c.ed)) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(d.day(), c.ed);
    }
    EXPECT_FALSE(Date::fromYmd(2000, 13, 1).isValid());
}

TEST(Date, addMonths_clampsAndCrossesYears)
{
    EXPECT_EQ(Date::fromYmd(2024, 1, 31).addMonths(1), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(Date::fromYmd(2024, 1, 31).addMonths(-1), Date::fromYmd(2023, 12, 31));
    EXPECT_EQ(Date::fromYmd(2024, 2, 29).addYears(1), Date::fromYmd(2025, 2, 28));
    EXPECT_EQ(Date::fromYmd(2024, 3, 15).addMonths(-15), Date::fromYmd(2022, 12, 15));
}

TEST(Date, dayOfWeek_sundayIsOne)
{
    EXPECT_EQ(Date::fromYmd(2026, 12, 13).dayOfWeek(), 1); // Sunday
    EXPECT_EQ(Date::fromYmd(2026, 12, 12).dayOfWeek(), 7); // Saturday
    EXPECT_EQ(Date::fromYmd(1904, 1, 1).dayOfWeek(), 6);   // Friday
}

TEST(Clock, pinnedDay_isToday)
{
    Clock::pinToday(Date::fromYmd(2001, 5, 6));
    EXPECT_EQ(Clock::today(), Date::fromYmd(2001, 5, 6));
    Clock::unpin();
    EXPECT_EQ(Clock::today().toQDate(), QDate::currentDate());
}
