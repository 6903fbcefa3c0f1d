/*
 * Tests how a press on a page-turn strip becomes a turn, and what that turn does and says.
 * stripTurnAt maps a press position on a strip of a given width to a StripTurn. In zone mode, the
 * StripTurn is one step of a unit, either back or forward, in one of six zones. In range mode, it
 * is a count of days scaled by the distance from the centre. applyStripTurn then steps a date by
 * that turn, and stripHint words it along with the date it reaches.
 */
#include "diary/strip_turn.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Unit = StripTurn::Unit;

TEST(StripTurn, zoneMode_cutsTheStripAtTheRoundedPercentages)
{
    // Zones 1 to 3 turn back by year, month and day, and zones 4 to 6 mirror them forward; presses
    // left or right of the strip fall into the end zones.
    struct Case { double x; Unit unit; bool forward; int zone; };
    // A 400-wide strip: cuts at 64, 132, 200, 268 and 332; a press on a cut
    // belongs to the zone on its right.
    const Case cases[] = {
        {-50, Unit::Year, false, 1},  {0, Unit::Year, false, 1},    {63, Unit::Year, false, 1},
        {64, Unit::Month, false, 2},  {131, Unit::Month, false, 2}, {132, Unit::Day, false, 3},
        {199, Unit::Day, false, 3},   {200, Unit::Day, true, 4},    {267, Unit::Day, true, 4},
        {268, Unit::Month, true, 5},  {331, Unit::Month, true, 5},  {332, Unit::Year, true, 6},
        {399, Unit::Year, true, 6},   {900, Unit::Year, true, 6},
    };
    for (const auto &c : cases) {
        // The last argument is the range, which zone mode ignores, so the count stays 1.
        const StripTurn t = stripTurnAt(c.x, 400, false, 30);
        EXPECT_EQ(t.unit, c.unit) << c.x;
        EXPECT_EQ(t.forward, c.forward) << c.x;
        EXPECT_EQ(t.zone, c.zone) << c.x;
        EXPECT_EQ(t.count, 1) << c.x;
    }
}

TEST(StripTurn, rangeMode_turnsByDistanceFromTheCentre)
{
    struct Case { double x; int range; bool forward; int days; };
    // The count is the range scaled by the distance from the centre, but at least 1. For example,
    // x=100 is 100 of the 200 half-width back, giving 15 days, and x=220 gives 20/200×30, which is
    // 3. The centre itself, 200, counts as backward.
    const Case cases[] = {
        {0, 30, false, 30},   {100, 30, false, 15}, {199, 30, false, 1}, {200, 30, false, 1},
        {201, 30, true, 1},   {220, 30, true, 3},   {300, 30, true, 15}, {399, 30, true, 30},
        {0, 0, false, 1},     {200, 0, false, 1},   {399, 0, true, 1},
        // A release right of the strip may ask for more than the range.
        {600, 30, true, 60},
    };
    for (const auto &c : cases) {
        const StripTurn t = stripTurnAt(c.x, 400, true, c.range);
        EXPECT_EQ(t.unit, Unit::Day) << c.x;
        EXPECT_EQ(t.forward, c.forward) << c.x << " range " << c.range;
        EXPECT_EQ(t.count, c.days) << c.x << " range " << c.range;
        EXPECT_EQ(t.zone, 0);
    }
}

TEST(StripTurn, apply_stepsWithoutClampingToThePageRange)
{
    const Date d = Date::fromYmd(2039, 12, 20);
    // A press at 399 lands in zone 6, a year forward, to 2040 with no clamp on the year.
    EXPECT_EQ(applyStripTurn(d, stripTurnAt(399, 400, false, 0)), Date::fromYmd(2040, 12, 20));
    // A press at 150 lands in zone 3, a day back; 2007 is not a leap year.
    EXPECT_EQ(applyStripTurn(Date::fromYmd(2007, 3, 1), stripTurnAt(150, 400, false, 0)),
              Date::fromYmd(2007, 2, 28));
    // January steps back into December of the year before; the 31st is kept
    // where the month has it and clamped where it has not.
    EXPECT_EQ(applyStripTurn(Date::fromYmd(2010, 1, 31), stripTurnAt(100, 400, false, 0)),
              Date::fromYmd(2009, 12, 31));
    EXPECT_EQ(applyStripTurn(Date::fromYmd(2010, 1, 31), stripTurnAt(300, 400, false, 0)),
              Date::fromYmd(2010, 2, 28));
    // Range mode at 220 gives 3 days forward, and at 0 gives the full 30 days back across the
    // year.
    EXPECT_EQ(applyStripTurn(Date::fromYmd(2010, 1, 1), stripTurnAt(220, 400, true, 30)),
              Date::fromYmd(2010, 1, 4));
    EXPECT_EQ(applyStripTurn(Date::fromYmd(2010, 1, 1), stripTurnAt(0, 400, true, 30)),
              Date::fromYmd(2009, 12, 2));
}

TEST(StripTurn, hint_namesTheZoneAndTheUnclampedDate)
{
    struct Case { Date from; double x; const char16_t *hint; };
    const Case cases[] = {
        {Date::fromYmd(2007, 3, 1), 150, u"前日（2007.2.28）のページを開きます。"},
        {Date::fromYmd(2039, 12, 20), 350, u"１年後（2040.12.20）のページを開きます。"},
        {Date::fromYmd(2010, 5, 5), 10, u"１年前（2009.5.5）のページを開きます。"},
        {Date::fromYmd(2010, 5, 5), 100, u"１ヶ月前（2010.4.5）のページを開きます。"},
        {Date::fromYmd(2010, 5, 5), 300, u"１ヶ月後（2010.6.5）のページを開きます。"},
        {Date::fromYmd(2010, 5, 5), 210, u"翌日（2010.5.6）のページを開きます。"},
    };
    // Each hint names the zone's step and the date it reaches, so the date is worked out without
    // clamping.
    for (const auto &c : cases)
        EXPECT_EQ(stripHint(c.from, stripTurnAt(c.x, 400, false, 0)), QString::fromUtf16(c.hint)) << c.x;
}

TEST(StripTurn, hint_rangeModeCountsTheDays)
{
    const QString forward = stripHint(Date::fromYmd(2010, 1, 1), stripTurnAt(220, 400, true, 30));
    EXPECT_TRUE(forward.startsWith(u"3日後のページ（"_s)) << forward.toStdString();
    EXPECT_TRUE(forward.endsWith(u"）を開きます。"_s));
    const QString back = stripHint(Date::fromYmd(2010, 1, 1), stripTurnAt(100, 400, true, 30));
    EXPECT_TRUE(back.startsWith(u"15日前のページ（"_s)) << back.toStdString();
}
