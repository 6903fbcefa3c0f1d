/*
 * Drives the month calendar window against a pinned clock, a temporary home and an App with fixed
 * sizes and colours, and checks what it shows through its canvas. The checks use a tooltip from a
 * help event, pixel colours of day cells taken from a grabbed image, and restoring minimised
 * windows through Gekkan and the Return key. SetUp pins today to 5 March 2024, so the diary day
 * falls inside the drawn March. TearDown deletes whichever calendar and text windows exist and
 * unpins the clock, so no test starts with another test's window.
 */
#include "app/app.h"
#include "app/page_names.h"
#include "diary/text_window.h"
#include "month_calendar/calendar_canvas.h"
#include "month_calendar/calendar_window.h"
#include "month_calendar/month_calendar_service.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CalendarWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With today pinned to the 5th, the second test expects day 5 to be drawn in DateSelColor
        // once a text window is open.
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWP = u"ze0"_s;
        app.CLW = 384;
        app.CLH = 300;
        app.UFC = {0.3, 0.6, 0.9};
        app.DateSelColor = {0.6, 0.6, 0.9};
    }
    void TearDown() override
    {
        QToolTip::hideText();
        // Each window is checked with existing() or exists() before it is deleted, so a test that
        // never opened one does not build it only to destroy it.
        if (CalendarWindow::existing())
            delete CalendarWindow::existing();
        if (TextWindow::exists())
            delete TextWindow::instance();
        Clock::unpin();
    }
    void writePage(const Date &d, const QByteArray &text)
    {
        // The page is written as raw bytes under the temporary home's data root, in Diary, named
        // by GetDate8Keta; an ASSERT failing in this void helper returns only from the helper, not
        // from the test.
        const QString diary = QDir(home.dataRoot()).filePath(u"Diary"_s);
        QDir().mkpath(diary);
        QFile f(QDir(diary).filePath(GetDate8Keta(d)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static CalendarWindow *shown(const Date &month)
    {
        // The month is set before CLhyoji draws, so the cells built are those of that month; show
        // comes last.
        CalendarWindow *c = CalendarWindow::instance();
        c->setCtoday(month);
        c->CLhyoji();
        c->show();
        return c;
    }
    static CalendarCanvas *canvas(CalendarWindow *c) { return c->findChild<CalendarCanvas *>(); }
    // The colour in the middle of a day cell, below its number.
    static QRgb cellPixel(CalendarWindow *c, int cell)
    {
        CalendarCanvas *area = canvas(c);
        const QRect r = area->dayRect(cell);
        // Sampling two pixels inside the cell's bottom-right corner keeps clear of the day number
        // and of the cell border.
        return area->grab().toImage().pixel(r.right() - 2, r.bottom() - 2);
    }

    TempHome home;
    App app;
};

} // namespace

TEST_F(CalendarWindowTest, theCurrentMonthSquareHasItsHoverText)
{
    CalendarWindow *c = shown(Date::fromYmd(2024, 3, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    CalendarCanvas *area = canvas(c);
    // The ToolTip help event is sent straight to the canvas at the centre of thisMonthRect, so no
    // real hover or tooltip delay is involved.
    const QPoint at = area->thisMonthRect().center();
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    // Compares against the exact tooltip string the canvas is expected to give for that square.
    EXPECT_EQ(QToolTip::text(), u"年カレンダーを表示します。"_s);
}

TEST_F(CalendarWindowTest, dayCellsKeepTheirColoursUntilTheMonthIsDrawnAgain)
{
    writePage(Date::fromYmd(2024, 3, 10), "十日");
    textWindow();
    CalendarWindow *c = shown(Date::fromYmd(2024, 3, 1));
    // Both cells are asserted in the starting colours first, so the later checks show a change or
    // its absence rather than a bad start.
    const int written = c->grid().cellOfDay(10);
    const int diaryDay = c->grid().cellOfDay(5);
    const QRgb oldWritten = toQColor(app.UFC).rgb();
    const QRgb oldSelected = toQColor(app.DateSelColor).rgb();
    ASSERT_EQ(cellPixel(c, written), oldWritten);
    ASSERT_EQ(cellPixel(c, diaryDay), oldSelected);

    // A new colour set: the frame follows at activation, the cells do not.
    app.UFC = {0.0, 1.0, 1.0};
    app.DateSelColor = {0.8, 1.0, 0.5};
    // SetColors alone leaves cells already painted in their old colours; only the CLhyoji call
    // further down repaints them with the new values.
    c->SetColors();
    EXPECT_EQ(cellPixel(c, written), oldWritten);
    EXPECT_EQ(cellPixel(c, diaryDay), oldSelected);

    c->CLhyoji();
    EXPECT_EQ(cellPixel(c, written), toQColor(app.UFC).rgb());
    EXPECT_EQ(cellPixel(c, diaryDay), toQColor(app.DateSelColor).rgb());
}

TEST_F(CalendarWindowTest, theCalendarCommand_bringsBackACalendarLeftMinimised)
{
    textWindow();
    // The first Gekkan opens and shows the calendar; the second, after it is minimised, must
    // restore it.
    Gekkan();
    CalendarWindow *c = CalendarWindow::existing();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->isVisible());
    c->showMinimized();
    ASSERT_TRUE(c->windowState() & Qt::WindowMinimized);
    Gekkan();
    EXPECT_FALSE(c->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(c->isVisible());
}

TEST_F(CalendarWindowTest, returnInTheCalendar_bringsBackADiaryWindowLeftMinimised)
{
    TextWindow *w = textWindow();
    w->show();
    w->showMinimized();
    ASSERT_TRUE(w->windowState() & Qt::WindowMinimized);
    CalendarWindow *c = shown(Date::fromYmd(2024, 3, 1));
    // Return pressed on the canvas must bring the minimised diary window back and leave it
    // visible.
    QTest::keyClick(canvas(c), Qt::Key_Return);
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(w->isVisible());
}
