/*
 * Drives the diary window through the commands that read pages from disk, first with the shown
 * page unsaveable because a folder holds its file name, then with a save that works. SaveFirst
 * pins today, puts one other page on disk and shows the text window. Each test calls
 * typeOnAPageThatCannotBeSaved before the command and expectTheSaveReasonShownAndTheTextKept after
 * it. Each Command pairs a way to start a command with a check of whether its window came up, and
 * the parameterized test runs every entry of kCommands through the same steps. The other tests
 * cover find next, find all and stepping the month and year calendars.
 */
#include "app/app.h"
#include "app/page_names.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "find/find_dialog.h"
#include "maintenance/all_info_dialog.h"
#include "menus/menu.h"
#include "month_calendar/calendar_canvas.h"
#include "month_calendar/calendar_window.h"
#include "program/wiring.h"
#include "support/temp_home.h"
#include "support/ui_events.h"
#include "year_calendar/year_canvas.h"
#include "year_calendar/year_grid.h"
#include "year_calendar/yearly.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Commands that read the diary from disk save the page on screen first.
// When that save fails they stop with its reason: no window opens on the
// old text, and the typed text stays on screen.

namespace {

const Date kShown = Date::fromYmd(2026, 12, 8);

// True once any visible top-level widget is a List; this is how the contents command and find all
// are judged to have opened their window.
bool anyListOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<List *>(w) && w->isVisible())
            return true;
    return false;
}

class SaveFirst : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Pinning today makes kShown the page the text window opens on, so it is the page whose
        // file the tests replace with a folder.
        Clock::pinToday(kShown);
        app.TWP = u"ze0"_s;
        QDir().mkpath(diaryFolder());
        // A second page on disk gives the commands something to read, and it holds the word the
        // find tests look for.
        writePage(Date::fromYmd(2026, 11, 3), "三日の本文");
        wireProgram();
        TextWindow *w = textWindow();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        deleteTopLevelWindows();
        delete Menu::instance();
        Clock::unpin();
    }
    QString diaryFolder() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    QString pageFile(const Date &d) const { return diaryFolder() + u'/' + GetDate8Keta(d); }
    void writePage(const Date &d, const QByteArray &text)
    {
        QFile f(pageFile(d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Text typed on the page shown, whose file cannot be written: a folder
    // has taken its name.
    void typeOnAPageThatCannotBeSaved()
    {
        // mkpath on the page's own file name leaves a folder there, so the save that each command
        // tries first fails with the folder-or-link reason.
        ASSERT_TRUE(QDir().mkpath(pageFile(kShown)));
        QTest::keyClicks(textWindow()->honbun(), u"typed"_s);
    }
    void expectTheSaveReasonShownAndTheTextKept()
    {
        TextWindow *w = textWindow();
        // The status line carries the failed save's reason; the streamed text prints the actual
        // line when the match fails.
        EXPECT_TRUE(w->statusLine().contains(u"同じ名前のフォルダかリンクがあります"_s))
            << w->statusLine().toStdString();
        EXPECT_EQ(w->honbun()->toPlainText(), u"typed"_s);
        // Today() still being kShown shows the window did not move to another page.
        EXPECT_EQ(w->Today(), kShown);
    }
    void ctrlKey(Qt::Key key) { QTest::keyClick(textWindow()->honbun(), key, Qt::ControlModifier); }

    TempHome home;
    App app;
};

struct Command
{
    const char *name;
    std::function<void(SaveFirst &)> run;
    // Checked after run: true if the command's window came up even though the save failed.
    std::function<bool()> opened;
};

const Command kCommands[] = {
    {"monthCalendarKey", [](SaveFirst &t) { t.ctrlKey(Qt::Key_M); },
     [] { return CalendarWindow::existing() && CalendarWindow::existing()->isVisible(); }},
    {"yearCalendarKey", [](SaveFirst &t) { t.ctrlKey(Qt::Key_Y); },
     [] { return Yearly::exists() && Yearly::instance()->isVisible(); }},
    {"statisticsItem", [](SaveFirst &) { Menu::instance()->item(u"MAllInfo")->trigger(); },
     [] { return AllInfoDialog::existing() != nullptr; }},
    {"contentsKey", [](SaveFirst &t) { t.ctrlKey(Qt::Key_J); }, [] { return anyListOpen(); }},
};

// gtest prints each parameter through PrintTo, so failure messages name the command instead of
// dumping its bytes.
void PrintTo(const Command &command, std::ostream *out)
{
    *out << command.name;
}

class SaveFirstCommand : public SaveFirst, public ::testing::WithParamInterface<Command>
{
};

TEST_P(SaveFirstCommand, opensNothingWhenThePageShownCannotBeSaved)
{
    typeOnAPageThatCannotBeSaved();
    GetParam().run(*this);
    EXPECT_FALSE(GetParam().opened());
    expectTheSaveReasonShownAndTheTextKept();
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveFirstCommand, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SaveFirst, theCommandsOpenTheirWindowsWhenTheSaveSucceeds)
{
    QTest::keyClicks(textWindow()->honbun(), u"typed"_s);
    ctrlKey(Qt::Key_M);
    ASSERT_NE(CalendarWindow::existing(), nullptr);
    EXPECT_TRUE(CalendarWindow::existing()->isVisible());
    textWindow()->activateWindow();
    ctrlKey(Qt::Key_Y);
    EXPECT_TRUE(Yearly::exists() && Yearly::instance()->isVisible());
    Menu::instance()->item(u"MAllInfo")->trigger();
    EXPECT_NE(AllInfoDialog::existing(), nullptr);
    // The file holding the typed text shows that the commands saved the page before reading the
    // diary.
    QFile page(pageFile(kShown));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), u"typed"_s.toUtf8());
}

TEST_F(SaveFirst, findNextAndFindAllStayOnThePageWhenItCannotBeSaved)
{
    // 三日 is only on the November page, so find next would move off the shown page if it ran
    // without saving first.
    app.Kensakugo = u"三日"_s;
    typeOnAPageThatCannotBeSaved();
    ctrlKey(Qt::Key_G);
    expectTheSaveReasonShownAndTheTextKept();

    FindIn *dialog = FindIn::instance();
    dialog->show();
    dialog->Word->setText(u"三日"_s);
    press(dialog->StaticText3); // the list of every page holding the word
    EXPECT_FALSE(anyListOpen());
    expectTheSaveReasonShownAndTheTextKept();
}

TEST_F(SaveFirst, aCalendarStepStaysOnTheMonthOrYearShownWhenTheSaveFails)
{
    ctrlKey(Qt::Key_M);
    CalendarWindow *month = CalendarWindow::existing();
    ASSERT_NE(month, nullptr);
    textWindow()->activateWindow();
    ctrlKey(Qt::Key_Y);
    ASSERT_TRUE(Yearly::exists());
    Yearly *year = Yearly::instance();
    auto *monthCanvas = month->findChild<CalendarCanvas *>();
    auto *yearCanvas = year->findChild<YearCanvas *>();
    // One click on each calendar's back arrow; from December 2026 this shows November and 2025, as
    // the asserts after the first call check.
    const auto stepBack = [&] {
        clickThroughWindow(monthCanvas, monthCanvas->prevMonthRect().center());
        clickThroughWindow(yearCanvas, QPoint(217, 15)); // the arrow "←" to the year before
    };
    stepBack();
    ASSERT_EQ(month->Ctoday()->month(), 11);
    ASSERT_EQ(year->shownYear(), 2025);

    textWindow()->activateWindow();
    typeOnAPageThatCannotBeSaved();
    // With the save failing, the same clicks must leave both calendars where they were.
    stepBack();
    EXPECT_EQ(month->Ctoday()->month(), 11);
    EXPECT_EQ(year->shownYear(), 2025);
    // A day clicked in the year calendar: the page stays, and so does the
    // mark on the diary's day.
    const int marked = year->SelRect;
    clickThroughWindow(yearCanvas, YearCanvas::cellRect(yeargrid::cellOf(3, 10)).center());
    EXPECT_EQ(year->SelRect, marked);
    expectTheSaveReasonShownAndTheTextKept();
}

} // namespace
