/*
 * Drives the Yearly window end to end under a temporary HOME, with today pinned to Sunday 10 May
 * 2015 and distinct colours set in App so that each cell's fill can be told apart. Tests open the
 * window through Nenkan as the menu does, write pages straight to disk, and act through hoverTo,
 * windowMouseDown and windowKeyDown. TearDown deletes the Yearly and TextWindow singletons so each
 * test builds fresh windows.
 */
#include "app/app.h"
#include "app/page_names.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "month_calendar/calendar_window.h"
#include "support/temp_home.h"
#include "year_calendar/year_calendar_service.h"
#include "year_calendar/year_canvas.h"
#include "year_calendar/yearly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace yeargrid;

namespace {

class YearlyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2015, 5, 10));
        app.TWP = u"ze0"_s;
        app.AbtnColor = {0, 1, 1};
        app.CBtnColor = {0.66, 1, 0.5};
        app.BBtnColor = {0.3, 0.05, 0.5};
        app.UFC = {0.9, 0.6, 0.8};
        app.DateSelColor = {0.1, 0.5, 1};
        app.YajiColor = {0.083, 0.9, 1};
    }
    void TearDown() override
    {
        // Deleted rather than closed, so no deferred delete is left pending into the next test.
        if (Yearly::exists())
            delete Yearly::instance();
        if (TextWindow::exists())
            delete TextWindow::instance();
        Clock::unpin();
    }
    QString diary() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    void writePage(const Date &d, const QByteArray &text)
    {
        QDir().mkpath(diary());
        // Pages are named by their date in eight digits, as in 20150510.
        QFile f(QDir(diary()).filePath(GetDate8Keta(d)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static Yearly *opened()
    {
        textWindow(); // the program makes the diary window first
        Nenkan(false);
        return Yearly::instance();
    }
    static void click(Yearly *y, int code)
    {
        // The same pair of calls YearCanvas::mousePressEvent makes, without a real mouse.
        y->hoverTo(code);
        y->windowMouseDown();
    }
    // Pale forms of the button colours: for Sundays and holidays, for Saturdays and for weekdays.
    HsvColor sunC() const { return paleOf(app.AbtnColor); }
    HsvColor satC() const { return paleOf(app.CBtnColor); }
    HsvColor wekC() const { return paleOf(app.BBtnColor); }

    TempHome home;
    App app;
};

TEST_F(YearlyTest, nenkan_drawsTheDiaryYearWithItsMarkWrittenDaysAndCount)
{
    writePage(Date::fromYmd(2015, 3, 3), "三月の話");
    Yearly *y = opened();
    EXPECT_EQ(y->shownYear(), 2015);
    EXPECT_EQ(y->YToday, Date::fromYmd(2015, 1, 3)); // first Saturday
    // The mark sits on today, and its month and day headers are lit: May is month header 4 and the
    // 10th is day header 9.
    EXPECT_EQ(y->SelRect, cellOf(5, 10));
    EXPECT_EQ(y->cellFill(cellOf(5, 10)), app.DateSelColor);
    EXPECT_TRUE(y->headerMarked(kHoverMonth + 4));
    EXPECT_TRUE(y->headerMarked(9));
    EXPECT_FALSE(y->headerMarked(kHoverMonth + 2));
    EXPECT_EQ(y->cellFill(cellOf(3, 3)), app.UFC);
    EXPECT_EQ(y->cellFill(cellOf(2, 28)), satC());
    EXPECT_EQ(y->cellFill(cellOf(3, 1)), sunC());
    EXPECT_EQ(y->cellFill(cellOf(3, 2)), wekC());
    // Cell 59 is 29 February, no day in 2015, and stays white.
    EXPECT_EQ(y->cellFill(59), (HsvColor{0, 0, 1}));
    EXPECT_EQ(y->writtenDaysText(), u"(1 / 365)"_s);
    EXPECT_TRUE(y->isVisible());
}

TEST_F(YearlyTest, nenkan_savesTheTypedPageBeforeDrawing)
{
    // Typed but not saved; Nenkan must save it before the grid reads pages from disk.
    textWindow()->honbun()->insertPlainText(u"今日のこと"_s);
    Yearly *y = opened();
    EXPECT_TRUE(QFile::exists(QDir(diary()).filePath(u"20150510"_s)));
    y->hoverTo(cellOf(5, 10));
    // The comment shows the date with its weekday, two slashes, then the page's tip.
    EXPECT_EQ(y->commentText(), u"2015年5月10日（日）／／今日のこと... "_s);
}

TEST_F(YearlyTest, clickOnADay_opensItsPageAndMovesTheMark)
{
    writePage(Date::fromYmd(2015, 3, 3), "三月の話");
    Yearly *y = opened();
    click(y, cellOf(3, 3));
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2015, 3, 3));
    EXPECT_EQ(y->SelRect, cellOf(3, 3));
    EXPECT_EQ(y->cellFill(cellOf(3, 3)), app.DateSelColor);
    // The old mark's cell goes back to the colour of its kind, and the lit headers follow the new
    // month.
    EXPECT_EQ(y->cellFill(cellOf(5, 10)), sunC()); // 10 May 2015, a Sunday
    EXPECT_TRUE(y->headerMarked(kHoverMonth + 2));
    EXPECT_FALSE(y->headerMarked(kHoverMonth + 4));
    EXPECT_EQ(y->commentText(), u"2015年3月3日（火）／／三月の話... "_s);
}

TEST_F(YearlyTest, clickOnANoDayCell_changesNothingButClosesTheYearList)
{
    Yearly *y = opened();
    click(y, kHoverYear);
    ASSERT_TRUE(y->yearList()->isVisible());
    // Cell 60 is 30 February, which is never a day.
    click(y, 60);
    EXPECT_FALSE(y->yearList()->isVisible());
    EXPECT_EQ(y->SelRect, cellOf(5, 10));
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2015, 5, 10));
    EXPECT_TRUE(y->commentText().isEmpty());
}

// The comment line and the day count are labels of their own; a click on
// them used to stop there and leave the year list open over the grid.
TEST_F(YearlyTest, clickOnTheCommentLineOrTheDayCount_closesTheYearListAndOpensNoDay)
{
    Yearly *y = opened();
    y->show();
    QWidget *canvas = y->centralWidget();
    // (100, 400) falls on the comment line and (150, 14) on the day count.
    for (const QPoint at : {QPoint(100, 400), QPoint(150, 14)}) {
        click(y, kHoverYear);
        ASSERT_TRUE(y->yearList()->isVisible());
        // The pointer last crossed a day on its way out of the grid.
        y->hoverTo(cellOf(6, 1));
        QWidget *label = canvas->childAt(at);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label, y->yearList());
        // Delivered straight to the label under the point, as a real click would be.
        QTest::mouseClick(label, Qt::LeftButton, {}, label->mapFrom(canvas, at));
        EXPECT_FALSE(y->yearList()->isVisible()) << at.x() << "," << at.y();
        EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2015, 5, 10));
        EXPECT_EQ(y->shownYear(), 2015);
    }
}

TEST_F(YearlyTest, unmarkedDay_takesUfcOnlyWhileItsPageExists)
{
    Yearly *y = opened();
    // Written after the window drew the year, so only a redraw can find it.
    writePage(Date::fromYmd(2015, 5, 10), "後から書いた");
    // Moving the mark to 11 May repaints 10 May, which now has a page.
    click(y, cellOf(5, 11));
    EXPECT_EQ(y->cellFill(cellOf(5, 10)), app.UFC);
}

TEST_F(YearlyTest, arrowKeys_moveTheMarkAcrossMonthsAndYears)
{
    Yearly *y = opened();
    // From 15 January, Left crosses into December and redraws 2014.
    click(y, cellOf(1, 15));
    y->windowKeyDown(Qt::Key_Left);
    EXPECT_EQ(y->shownYear(), 2014);
    EXPECT_EQ(y->SelRect, cellOf(12, 15));
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2014, 12, 15));
    y->windowKeyDown(Qt::Key_Up);
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2014, 12, 14));
    // No page on that day, so nothing follows the slashes.
    EXPECT_EQ(y->commentText(), u"2014年12月14日（日）／／"_s);
}

TEST_F(YearlyTest, arrowKeys_withoutAMark_doNothing)
{
    Yearly *y = opened();
    // In 2016 the marked day is not on show, so the mark is -1 and Down has nothing to move.
    click(y, kHoverNextYear);
    ASSERT_EQ(y->shownYear(), 2016);
    EXPECT_EQ(y->SelRect, -1);
    y->windowKeyDown(Qt::Key_Down);
    EXPECT_EQ(y->SelRect, -1);
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2015, 5, 10));
}

TEST_F(YearlyTest, yearArrows_stopAtTheEndsOfTheRange)
{
    // 2039 is the last drawable year: the next-year arrow takes a pale colour instead of YajiColor
    // and ignores clicks.
    Clock::pinToday(Date::fromYmd(2039, 6, 1));
    Yearly *y = opened();
    ASSERT_EQ(y->shownYear(), 2039);
    EXPECT_EQ(y->nextArrowColor(), (HsvColor{0.066, 0.2, 1}));
    EXPECT_EQ(y->prevArrowColor(), app.YajiColor);
    click(y, kHoverNextYear);
    EXPECT_EQ(y->shownYear(), 2039);
    click(y, kHoverPrevYear);
    EXPECT_EQ(y->shownYear(), 2038);
}

TEST_F(YearlyTest, yearList_opensOnTheYearShownAndAChoiceDrawsIt)
{
    Yearly *y = opened();
    click(y, kHoverYear);
    QListWidget *list = y->yearList();
    ASSERT_TRUE(list->isVisible());
    // 88 rows, 1950 to 2037: row 65 is 2015 and row 51 is 2001.
    EXPECT_EQ(list->count(), 88);
    EXPECT_EQ(list->currentRow(), 65);
    EXPECT_EQ(y->shownYear(), 2015);
    emit list->itemClicked(list->item(51));
    EXPECT_EQ(y->shownYear(), 2001);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(YearlyTest, nenkan_closesAMonthCalendarThatShowsNoMonth_andKeepsOneThatDoes)
{
    // Made (by a look-up) but never given a month: not a window the user opened.
    CalendarWindow::instance();
    opened();
    // Runs pending deferred deletions so that existing() reflects the close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CalendarWindow::existing(), nullptr);

    CalendarWindow *month = CalendarWindow::instance();
    // Once given a month, this calendar counts as opened by the user and stays.
    month->setCtoday(Date::fromYmd(2014, 6, 1));
    month->CLhyoji();
    month->show();
    opened();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(CalendarWindow::existing(), month);
    EXPECT_TRUE(month->isVisible());
    EXPECT_EQ(month->grid().month(), 6);
    delete month;
}

TEST_F(YearlyTest, canvas_placesCellsAndHeadersAtTheirLayoutPositions)
{
    // Cells step 21 across and 11 down from (27, 40), each 22 by 12.
    EXPECT_EQ(YearCanvas::cellRect(0), QRect(27, 40, 22, 12));
    EXPECT_EQ(YearCanvas::cellRect(31), QRect(48, 40, 22, 12));
    EXPECT_EQ(YearCanvas::cellRect(371), QRect(258, 370, 22, 12));
    EXPECT_EQ(YearCanvas::monthHeaderRect(11), QRect(258, 27, 22, 14));
    EXPECT_EQ(YearCanvas::dayHeaderRect(30), QRect(5, 370, 23, 12));
    struct Case { QPoint at; int code; };
    // (10, 45) lies left of the grid and (150, 400) below it; (100, 30) falls on April's header.
    const Case cases[] = {
        {{30, 45}, 0},           {{279, 381}, 371},     {{50, 41}, 31},
        {{100, 30}, kHoverMonth + 3}, {{10, 45}, kHoverNone}, {{150, 400}, kHoverNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YearCanvas::codeAt(c.at), c.code) << c.at.x() << "," << c.at.y();
}

TEST_F(YearlyTest, close_storesThePositionAndTheNextOpeningUsesIt)
{
    Yearly *y = opened();
    // The canvas keeps its fixed size of 286 by 421.
    EXPECT_EQ(y->centralWidget()->size(), QSize(286, 421));
    y->setGeometry(QRect(QPoint(200, 80), y->geometry().size()));
    y->close();
    // Pending deferred deletions run first, so exists() sees the closed window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Yearly::exists());
    // Closing stored the window's top-left corner in YCX and YCY.
    EXPECT_EQ(app.YCX, 200);
    EXPECT_EQ(app.YCY, 80);
    EXPECT_EQ(opened()->geometry().topLeft(), QPoint(200, 80));
}

} // namespace
