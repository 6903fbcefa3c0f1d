/*
 * Exercises MonthGrid, the model behind the month calendar, with no window at all. Fixture feeds
 * it holidays and pages from two in-memory maps through its two lookup callbacks; each test calls
 * draw with a month and a diary day and reads the cells back. Other tests cover stepping by month
 * and year, clamping to the range January 1950 to December 2039, arrow-key moves that may cross
 * into a neighbouring month, and the sizes and detail level gridLayout picks for a window size.
 */
#include "month_calendar/month_grid.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// A diary of a few pages and holidays held in memory.
struct Fixture
{
    QMap<Date, QString> pages;
    QMap<Date, QString> holidays;
    // The page callback returns nullopt for a missing page but an empty QString for an empty page,
    // and the grid keeps them apart: an empty page still counts as written. Both lambdas capture
    // this, so they read the maps of the Fixture they were built in.
    MonthGrid grid{[this](const Date &d) { return holidays.value(d); },
                   [this](const Date &d) -> std::optional<QString> {
                       if (!pages.contains(d))
                           return std::nullopt;
                       return pages.value(d);
                   }};
};

Date ymd(int y, int m, int d)
{
    return Date::fromYmd(y, m, d);
}

} // namespace

TEST(MonthGrid, draw_placesDaysFromTheFirstWeekday)
{
    struct Case
    {
        // firstCell is the column of the 1st with Sunday as cell 0: February 2009 starts on a
        // Sunday, so 0; August 2009 starts on a Saturday, so 6.
        int year, month, firstCell, dayCount;
    } cases[] = {
        {2000, 2, 2, 29}, {1950, 2, 3, 28}, {2001, 2, 4, 28}, {2039, 2, 2, 28},
        {2009, 2, 0, 28}, // begins on a Sunday, fills cells 0…27 exactly
        {2009, 8, 6, 31}, // begins on a Saturday, ends in cell 36
        {2006, 5, 1, 31},
    };
    for (const Case &c : cases) {
        Fixture f;
        // Asking for the 17th shows that draw lays out the whole month, whichever day it is given.
        f.grid.draw(ymd(c.year, c.month, 17), Date());
        SCOPED_TRACE(c.year * 100 + c.month);
        EXPECT_EQ(f.grid.dayCount(), c.dayCount);
        EXPECT_EQ(f.grid.cellOfDay(1), c.firstCell);
        for (int i = 0; i < MonthGrid::kCells; ++i) {
            // The expected day of cell i is i − firstCell + 1. For August 2009, cell 36 gives 31
            // and cell 37 gives 32, past dayCount, so it must be 0, Blank and have no helpTag.
            const int day = i - c.firstCell + 1;
            const bool inMonth = day >= 1 && day <= c.dayCount;
            EXPECT_EQ(f.grid.cell(i).day, inMonth ? day : 0) << i;
            EXPECT_EQ(f.grid.cell(i).fill, inMonth ? CellFill::Plain : CellFill::Blank) << i;
            EXPECT_EQ(f.grid.cell(i).helpTag.isEmpty(), !inMonth) << i;
        }
        EXPECT_EQ(f.grid.lastDay(), ymd(c.year, c.month, c.dayCount));
    }
}

TEST(MonthGrid, draw_clampsToTheCalendarRange)
{
    struct Case
    {
        Date asked;
        int year, month;
        bool atFirst, atLast;
    } cases[] = {
        {ymd(1949, 6, 3), 1950, 1, true, false},
        {ymd(1950, 1, 31), 1950, 1, true, false},
        {ymd(2045, 3, 3), 2039, 12, false, true},
        {ymd(2039, 12, 1), 2039, 12, false, true},
        {ymd(2006, 5, 9), 2006, 5, false, false},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.grid.draw(c.asked, Date());
        EXPECT_EQ(f.grid.year(), c.year);
        EXPECT_EQ(f.grid.month(), c.month);
        EXPECT_EQ(f.grid.atFirstMonth(), c.atFirst);
        EXPECT_EQ(f.grid.atLastMonth(), c.atLast);
    }
}

TEST(MonthGrid, draw_inksSundaysSaturdaysAndHolidays)
{
    Fixture f;
    // A holiday on a Saturday takes Sunday ink, not Saturday ink, as does a Wednesday holiday.
    // Without a page the holiday only sets dayText to its name and leaves the fill Plain.
    f.holidays[ymd(2009, 8, 1)] = u"土の祝日"_s; // a Saturday
    f.holidays[ymd(2009, 8, 12)] = u"水の祝日"_s;
    f.grid.draw(ymd(2009, 8, 1), Date());
    const MonthGrid &g = f.grid;
    EXPECT_EQ(g.cell(g.cellOfDay(1)).ink, NumberInk::Sunday);
    EXPECT_EQ(g.cell(g.cellOfDay(1)).dayText, u"土の祝日"_s);
    EXPECT_EQ(g.cell(g.cellOfDay(1)).fill, CellFill::Plain); // a holiday without a page keeps the cream
    EXPECT_EQ(g.cell(g.cellOfDay(12)).ink, NumberInk::Sunday);
    EXPECT_EQ(g.cell(g.cellOfDay(8)).ink, NumberInk::Saturday);
    EXPECT_EQ(g.cell(g.cellOfDay(2)).ink, NumberInk::Sunday);
    EXPECT_EQ(g.cell(g.cellOfDay(3)).ink, NumberInk::Text);
    // Cell 40 lies past the 31st of August 2009, so it keeps plain Text ink.
    EXPECT_EQ(g.cell(40).ink, NumberInk::Text);
}

TEST(MonthGrid, draw_writtenDayShowsHolidayCrAndPreview)
{
    Fixture f;
    f.pages[ymd(2006, 5, 3)] = QString(50, u'あ');
    f.pages[ymd(2006, 5, 4)] = QString(500, u'い');
    f.pages[ymd(2006, 5, 5)] = QString();
    f.holidays[ymd(2006, 5, 3)] = u"憲法記念日"_s;
    f.grid.draw(ymd(2006, 5, 1), Date());
    const MonthGrid &g = f.grid;

    const MonthCell &d3 = g.cell(g.cellOfDay(3));
    EXPECT_TRUE(d3.written);
    EXPECT_EQ(d3.fill, CellFill::Written);
    // A written day's dayText is the holiday name, "\r", the preview and "... ", even when the
    // 50-character page fits whole; helpTag puts the date and weekday and a space in front of the
    // same text.
    EXPECT_EQ(d3.dayText, u"憲法記念日\r"_s + QString(50, u'あ') + u"... "_s);
    EXPECT_EQ(d3.helpTag, u"2006年5月3日（水） 憲法記念日\r"_s + QString(50, u'あ') + u"... "_s);

    // The 500-character page is cut to its first 110 characters.
    EXPECT_EQ(g.cell(g.cellOfDay(4)).dayText, u"\r"_s + QString(110, u'い') + u"... "_s);
    // An empty page is still a written day.
    EXPECT_EQ(g.cell(g.cellOfDay(5)).dayText, u"\r... "_s);
    EXPECT_EQ(g.cell(g.cellOfDay(5)).fill, CellFill::Written);
    // A day with no page and no holiday has only the date, weekday and a trailing space as
    // helpTag.
    EXPECT_EQ(g.cell(g.cellOfDay(6)).helpTag, u"2006年5月6日（土） "_s);
}

TEST(MonthGrid, draw_previewCountsACharacterOutsideTheBasicPlaneOnceAndNeverCutsIt)
{
    Fixture f;
    const QString face = QString::fromUcs4(U"\U0001F600");
    // The 110th character is the pair: it stays whole, and nothing follows.
    f.pages[ymd(2006, 5, 8)] = QString(109, u'あ') + face + u"い"_s;
    f.grid.draw(ymd(2006, 5, 1), Date());
    const MonthCell &c = f.grid.cell(f.grid.cellOfDay(8));
    EXPECT_EQ(c.dayText, u"\r"_s + QString(109, u'あ') + face + u"... "_s);
    EXPECT_TRUE(c.helpTag.endsWith(face + u"... "_s));
}

TEST(MonthGrid, draw_selectsTheDiaryDayOnlyInItsMonth)
{
    Fixture f;
    f.pages[ymd(2006, 5, 9)] = u"x"_s;
    f.grid.draw(ymd(2006, 5, 1), ymd(2006, 5, 9));
    EXPECT_EQ(f.grid.selected(), f.grid.cellOfDay(9));
    EXPECT_EQ(f.grid.cell(f.grid.selected()).fill, CellFill::Selected);

    // Drawing June while the diary day is still 9 May must set selected to -1 and leave no cell
    // Selected.
    f.grid.draw(ymd(2006, 6, 1), ymd(2006, 5, 9));
    EXPECT_EQ(f.grid.selected(), -1);
    for (int i = 0; i < MonthGrid::kCells; ++i)
        EXPECT_NE(f.grid.cell(i).fill, CellFill::Selected);
}

TEST(MonthGrid, redraw_leavesNoStateOfTheMonthBefore)
{
    Fixture f;
    // August 2009 reaches cell 36, while February 2009 ends at cell 27, so this redraw must clear
    // everything cell 36 held.
    f.grid.draw(ymd(2009, 8, 1), Date()); // cell 36 holds the 31st
    f.grid.draw(ymd(2009, 2, 1), Date()); // cell 36 is blank
    EXPECT_EQ(f.grid.cell(36).day, 0);
    EXPECT_TRUE(f.grid.cell(36).helpTag.isEmpty());
    EXPECT_EQ(f.grid.cell(36).fill, CellFill::Blank);
}

TEST(MonthGrid, select_leftCellTakesWrittenOrPalerCream)
{
    Fixture f;
    f.pages[ymd(2006, 5, 9)] = u"x"_s;
    f.grid.draw(ymd(2006, 5, 1), ymd(2006, 5, 9));
    const int c9 = f.grid.cellOfDay(9), c10 = f.grid.cellOfDay(10), c11 = f.grid.cellOfDay(11);
    // select(old, new) gives the old cell Written if its day has a page, else LeftPlain, and gives
    // the new cell Selected.
    f.grid.select(c9, c10);
    EXPECT_EQ(f.grid.cell(c9).fill, CellFill::Written);
    EXPECT_EQ(f.grid.cell(c10).fill, CellFill::Selected);
    EXPECT_EQ(f.grid.selected(), c10);
    f.grid.select(c10, c11);
    EXPECT_EQ(f.grid.cell(c10).fill, CellFill::LeftPlain);
    // The restore alone keeps the selection index.
    f.grid.select(c11, -1);
    EXPECT_EQ(f.grid.selected(), c11);
}

TEST(MonthSteps, stepMonthAndYear)
{
    // stepMonth always lands on the 1st, so 31 March minus one month is 1 February; stepYear keeps
    // the month and also moves to day 1.
    EXPECT_EQ(stepMonth(ymd(2006, 3, 31), -1), ymd(2006, 2, 1));
    EXPECT_EQ(stepMonth(ymd(2006, 1, 15), -1), ymd(2005, 12, 1));
    EXPECT_EQ(stepMonth(ymd(2006, 12, 15), 1), ymd(2007, 1, 1));
    EXPECT_EQ(stepYear(ymd(2008, 2, 29), 1), ymd(2009, 2, 1));
    // Stepping a year back from 1950 gives nullopt. Stepping a year forward from 2039 gives a date
    // past the range, which clampToCalendar pulls back to December 2039.
    EXPECT_EQ(stepYear(ymd(1950, 6, 1), -1), std::nullopt);
    EXPECT_EQ(stepYear(ymd(1951, 5, 1), -1), ymd(1950, 5, 1));
    // 2040 is refused by the drawing, which shows December 2039.
    EXPECT_EQ(clampToCalendar(*stepYear(ymd(2039, 5, 1), 1)), ymd(2039, 12, 1));
    EXPECT_EQ(clampToCalendar(stepMonth(ymd(1950, 1, 1), -1)), ymd(1950, 1, 1));
}

namespace {
// Where a key moves the selection from day `from` of a month: the page date
// it lands on, going through a month step the way the window does.
Date keyFrom(const Date &from, ArrowKey key)
{
    // Drawing with from as both the month and the diary day makes the selected cell the one for
    // from. When arrowMove asks for a month step, the neighbouring month is drawn (clamped to the
    // range) and landingCell picks the cell there from the old cell and the key.
    Fixture f;
    f.grid.draw(from, from);
    const int c = f.grid.selected();
    const KeyMove m = arrowMove(f.grid, c, key);
    if (m.monthStep == 0)
        return *f.grid.dateOf(m.cell);
    f.grid.draw(clampToCalendar(stepMonth(from, m.monthStep)), from);
    return *f.grid.dateOf(landingCell(f.grid, c, key));
}
} // namespace

TEST(KeyNavigation, arrowsMoveOneDayOrOneWeek)
{
    struct Case
    {
        Date from;
        ArrowKey key;
        Date to;
    } cases[] = {
        {ymd(2006, 5, 1), ArrowKey::Left, ymd(2006, 4, 30)},
        {ymd(2006, 5, 31), ArrowKey::Right, ymd(2006, 6, 1)},
        {ymd(2006, 5, 3), ArrowKey::Up, ymd(2006, 4, 26)},
        {ymd(2006, 5, 7), ArrowKey::Up, ymd(2006, 4, 30)},
        {ymd(2006, 5, 29), ArrowKey::Down, ymd(2006, 6, 5)},
        {ymd(2006, 5, 15), ArrowKey::Down, ymd(2006, 5, 22)},
        {ymd(2015, 2, 22), ArrowKey::Down, ymd(2015, 3, 1)},
        {ymd(2006, 12, 31), ArrowKey::Right, ymd(2007, 1, 1)},
        // At the ends of the range the keys land inside the same month.
        {ymd(1950, 1, 1), ArrowKey::Left, ymd(1950, 1, 31)},
        {ymd(1950, 1, 3), ArrowKey::Up, ymd(1950, 1, 31)},
        {ymd(2039, 12, 31), ArrowKey::Right, ymd(2039, 12, 1)},
        {ymd(2039, 12, 29), ArrowKey::Down, ymd(2039, 12, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyFrom(c.from, c.key), c.to) << c.from.toQDate().toString().toStdString();
}

TEST(GridLayout, sizesAndLayoutKind)
{
    struct Case
    {
        int w, h, column, row;
        bool detailed;
    } cases[] = {
        {384, 316, 52, 43, true}, {280, 220, 37, 27, false}, {1016, 720, 143, 110, true},
        {350, 700, 47, 107, false}, {351, 251, 48, 32, true}, {400, 250, 55, 32, false},
    };
    for (const Case &c : cases) {
        const GridLayout g = gridLayout(c.w, c.h);
        EXPECT_EQ(g.columnWidth, c.column) << c.w;
        EXPECT_EQ(g.rowHeight, c.row) << c.h;
        EXPECT_EQ(g.detailed, c.detailed) << c.w << "x" << c.h;
    }
    const GridLayout g = gridLayout(384, 316);
    // For 384×316, column 6 starts at x 316 and row 5 starts at y 261.
    EXPECT_EQ(g.columnLeft(6), 316);
    EXPECT_EQ(g.rowTop(5), 261);
}

TEST(GridLayout, gripClampsToTheSizeLimits)
{
    // Width is held between 225 and 1016 and height between 185 and 720; a height of 300, inside
    // the range, comes back unchanged.
    EXPECT_EQ(clampCalendarWidth(100), 225);
    EXPECT_EQ(clampCalendarWidth(2000), 1016);
    EXPECT_EQ(clampCalendarHeight(10), 185);
    EXPECT_EQ(clampCalendarHeight(900), 720);
    EXPECT_EQ(clampCalendarHeight(300), 300);
}
