/*
 * Checks the widget-free year grid functions on fixed dates: the cell index of a day, which cells
 * are no days, which years can be drawn, day kinds with holidays, the first Saturday, written-day
 * counts and tips, pale colours, arrow moves and year-list rows. The lookups are plain functions
 * or lambdas, so each test decides for itself which days are holidays and which have pages.
 */
#include "year_calendar/year_grid.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;
using namespace yeargrid;

namespace {

QString noHolidays(const Date &) { return {}; }
std::optional<QString> noPages(const Date &) { return std::nullopt; }

// Expects the year to be drawable, and falls back to an empty drawing so that a failed check still
// leaves cells to index.
YearDrawing drawn(int year, const HolidayLookup &h = noHolidays, const PageLookup &p = noPages)
{
    auto d = drawYear(year, h, p);
    EXPECT_TRUE(d.has_value());
    return d.value_or(YearDrawing{});
}

TEST(YearGrid, cellIndex_roundTripsAndPlacesKnownDays)
{
    // Cells run month by month, 31 to a month: 1 February is 31 and 31 December is 371.
    EXPECT_EQ(cellOf(1, 1), 0);
    EXPECT_EQ(cellOf(2, 1), 31);
    EXPECT_EQ(cellOf(12, 31), 371);
    // Every cell maps back to itself through monthOf and dayOf, the impossible dates included.
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(cellOf(monthOf(i), dayOf(i)), i);
}

TEST(YearGrid, noDayCells_areTheSevenOfACommonYearAndSixOfALeapYear)
{
    std::set<int> common, leap;
    for (int i = 0; i < kCells; ++i) {
        if (isNoDay(i, 2015))
            common.insert(i);
        if (isNoDay(i, 2000))
            leap.insert(i);
    }
    // In 2015 these are 29, 30 and 31 February and the 31st of April, June, September and
    // November; in 2000, 29 February is a day.
    EXPECT_EQ(common, (std::set<int>{59, 60, 61, 123, 185, 278, 340}));
    EXPECT_EQ(leap, (std::set<int>{60, 61, 123, 185, 278, 340}));
    EXPECT_TRUE(isNoDay(59, 2100)); // 2100 is a common year
}

TEST(YearGrid, drawYear_outsideTheRange_drawsNothing)
{
    // Only 1950 through 2039 draw.
    EXPECT_FALSE(drawYear(1949, noHolidays, noPages));
    EXPECT_FALSE(drawYear(2040, noHolidays, noPages));
    EXPECT_TRUE(drawYear(1950, noHolidays, noPages));
    EXPECT_TRUE(drawYear(2039, noHolidays, noPages));
}

struct KindCase
{
    int year, month, day;
    DayKind kind;
};

TEST(YearGrid, drawYear_givesEachDayItsKind)
{
    const KindCase cases[] = {
        {1950, 1, 1, DayKind::SundayOrHoliday}, // a Sunday, with no rule for it
        {2015, 2, 28, DayKind::Saturday},
        {2015, 3, 1, DayKind::SundayOrHoliday},
        {2011, 12, 31, DayKind::Saturday},
        {2022, 5, 1, DayKind::SundayOrHoliday}, // after a Saturday 30 April
        {2022, 4, 30, DayKind::Saturday},
        {2015, 3, 2, DayKind::Weekday},
    };
    for (const auto &c : cases) {
        const auto d = drawn(c.year);
        const DayCell &cell = d.cells[cellOf(c.month, c.day)];
        EXPECT_TRUE(cell.day) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(cell.kind, c.kind) << c.year << "-" << c.month << "-" << c.day;
    }
    // Cell 123 is 31 April, and 59 is 29 February: no day in 2015, a day in 2024.
    EXPECT_FALSE(drawn(2022).cells[123].day);
    EXPECT_FALSE(drawn(2015).cells[59].day);
    EXPECT_TRUE(drawn(2024).cells[59].day);
}

TEST(YearGrid, drawYear_holidayOnASaturday_isSundayOrHoliday)
{
    // 15 February 2020 is a Saturday and the only holiday here, so the following Saturday keeps
    // its kind.
    const auto holiday = [](const Date &d) { return d == Date::fromYmd(2020, 2, 15) ? u"祝日"_s : QString(); };
    const auto d = drawn(2020, holiday);
    EXPECT_EQ(d.cells[cellOf(2, 15)].kind, DayKind::SundayOrHoliday);
    EXPECT_EQ(d.cells[cellOf(2, 22)].kind, DayKind::Saturday);
}

TEST(YearGrid, drawYear_firstSaturday)
{
    // 1 January of 2039 and of 2022 are Saturdays themselves, so the first Saturday is that day.
    EXPECT_EQ(drawn(1950).firstSaturday, Date::fromYmd(1950, 1, 7));
    EXPECT_EQ(drawn(2039).firstSaturday, Date::fromYmd(2039, 1, 1));
    EXPECT_EQ(drawn(2022).firstSaturday, Date::fromYmd(2022, 1, 1));
}

TEST(YearGrid, drawYear_writtenDays_countedWithTheirTips)
{
    // 300 characters, long enough to be cut to 110.
    const QString longText(300, u'あ');
    const auto pages = [&](const Date &d) -> std::optional<QString> {
        if (d == Date::fromYmd(2024, 2, 29))
            return u"12345"_s;
        if (d == Date::fromYmd(2024, 7, 1))
            return longText;
        return std::nullopt;
    };
    const auto d = drawn(2024, noHolidays, pages);
    EXPECT_EQ(d.writtenDays, 2);
    EXPECT_EQ(d.writtenDaysText(), u"(2 / 366)"_s);
    EXPECT_TRUE(d.cells[59].written);
    // A short page keeps its whole text and still gets the dots.
    EXPECT_EQ(d.cells[59].helpTag, u"12345... "_s);
    EXPECT_EQ(d.cells[cellOf(7, 1)].helpTag, longText.left(110) + u"... "_s);
    // A day without a page has no tip.
    EXPECT_TRUE(d.cells[cellOf(7, 2)].helpTag.isEmpty());
    EXPECT_EQ(drawn(2015).writtenDaysText(), u"(0 / 365)"_s);
}

TEST(YearGrid, drawYear_tipNeverCutsACharacterOutsideTheBasicPlane)
{
    // One character outside the basic plane takes two UTF-16 units; with 109 characters before two
    // of them, a cut at 110 units would split the first one.
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString text = QString(109, u'あ') + face + face;
    const auto pages = [&](const Date &d) -> std::optional<QString> {
        return d == Date::fromYmd(2024, 3, 1) ? std::optional<QString>(text) : std::nullopt;
    };
    EXPECT_EQ(drawn(2024, noHolidays, pages).cells[cellOf(3, 1)].helpTag,
              QString(109, u'あ') + face + u"... "_s);
}

TEST(YearGrid, paleOf_capsSaturationAndFixesValue)
{
    // Hue is kept, saturation above 0.1 drops to 0.1, and value is always 0.95.
    EXPECT_EQ(paleOf({0.3, 0.05, 0.2}), (HsvColor{0.3, 0.05, 0.95}));
    EXPECT_EQ(paleOf({0.6, 1.0, 1.0}), (HsvColor{0.6, 0.1, 0.95}));
    EXPECT_EQ(paleOf({0.0, 0.1, 0.0}), (HsvColor{0.0, 0.1, 0.95}));
}

struct ArrowCase
{
    int year, month, day;
    Arrow arrow;
    int toYear, toMonth, toDay;
};

TEST(YearGrid, arrowTarget_landsOnTheNearestDay)
{
    // When a move lands on a no-day cell, the target steps back to the last real day, except for
    // Down, which steps forward: Down from 30 April 2022 passes 31 April and reaches 1 May.
    const ArrowCase cases[] = {
        {2015, 1, 31, Arrow::Right, 2015, 2, 28},
        {2016, 1, 31, Arrow::Right, 2016, 2, 29},
        {2015, 5, 31, Arrow::Left, 2015, 4, 30},
        {2015, 3, 1, Arrow::Up, 2015, 2, 28},
        {2016, 3, 1, Arrow::Up, 2016, 2, 29},
        {2015, 2, 28, Arrow::Down, 2015, 3, 1},
        {2016, 2, 28, Arrow::Down, 2016, 2, 29},
        {2022, 4, 30, Arrow::Down, 2022, 5, 1},
        {2013, 1, 15, Arrow::Left, 2012, 12, 15},
        {2021, 12, 31, Arrow::Down, 2022, 1, 1},
        {2021, 12, 31, Arrow::Right, 2022, 1, 31},
        {2021, 1, 1, Arrow::Up, 2020, 12, 31},
        {2015, 6, 10, Arrow::Down, 2015, 6, 11},
    };
    for (const auto &c : cases) {
        const auto t = arrowTarget(cellOf(c.month, c.day), c.year, c.arrow);
        ASSERT_TRUE(t) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t->year, c.toYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t->cell, cellOf(c.toMonth, c.toDay)) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(YearGrid, arrowTarget_pastTheEndsOfTheRange_goesNowhere)
{
    // Moves that would leave 1950 or 2039 give no target.
    EXPECT_FALSE(arrowTarget(cellOf(1, 1), 1950, Arrow::Up));
    EXPECT_FALSE(arrowTarget(cellOf(1, 20), 1950, Arrow::Left));
    EXPECT_FALSE(arrowTarget(cellOf(12, 31), 2039, Arrow::Down));
    EXPECT_FALSE(arrowTarget(cellOf(12, 5), 2039, Arrow::Right));
}

TEST(YearGrid, listRowOf_coversOnly1950To2037)
{
    // The year list has 88 rows, 1950 to 2037, so 2038 and 2039 can be drawn but are not listed.
    EXPECT_EQ(listRowOf(1950), 0);
    EXPECT_EQ(listRowOf(1987), 37);
    EXPECT_EQ(listRowOf(2037), 87);
    EXPECT_FALSE(listRowOf(2038));
    EXPECT_FALSE(listRowOf(2039));
}

} // namespace
