#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "colours/colour_set_file.h"
#include "colours/palette_file.h"
#include "colours/palette_window.h"
#include "contents/contents_service.h"
#include "contents/contents_window.h"
#include "diary/diary.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "find/find_dialog.h"
#include "find/find_service.h"
#include "menus/menu.h"
#include "menus/menu_table.h"
#include "month_calendar/calendar_canvas.h"
#include "month_calendar/calendar_window.h"
#include "month_calendar/month_calendar_service.h"
#include "platform/disk_waits.h"
#include "program/wiring.h"
#include "support/temp_home.h"
#include "support/ui_events.h"
#include "year_calendar/year_calendar_service.h"
#include "year_calendar/year_canvas.h"
#include "year_calendar/year_grid.h"
#include "year_calendar/yearly.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void clickAt(QWidget *target, QPoint at)
{
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

// The program as main() wires it, with the diary shown on 8 December 2026.
class ProgramWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2026, 12, 8));
        app.TWP = u"ze0"_s;
        wireProgram();
        textWindow()->show();
    }
    void TearDown() override
    {
        deleteTopLevelWindows();
        delete Menu::instance();
        Clock::unpin();
    }
    QString pageFile(const Date &d) const
    {
        return QDir(home.dataRoot()).filePath(u"Diary/"_s + GetDate8Keta(d));
    }
    void writePage(const Date &d, const QByteArray &text)
    {
        QDir().mkpath(QDir(home.dataRoot()).filePath(u"Diary"_s));
        QFile f(pageFile(d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    TempHome home;
    App app;
};

TEST_F(ProgramWiring, yearCalendarMonthHeader_opensThatMonthAndADayClickedThereIsWrittenThere)
{
    Nenkan(false);
    Yearly *year = Yearly::instance();
    ASSERT_EQ(year->shownYear(), 2026);
    // Back to 2015 with the year list, as a user would.
    year->hoverTo(yeargrid::kHoverYear);
    year->windowMouseDown();
    QListWidget *list = year->yearList();
    emit list->itemClicked(list->item(*yeargrid::listRowOf(2015)));
    ASSERT_EQ(year->shownYear(), 2015);

    auto *yearCanvas = year->findChild<YearCanvas *>();
    clickAt(yearCanvas, YearCanvas::monthHeaderRect(2).center()); // "3"
    CalendarWindow *month = CalendarWindow::existing();
    ASSERT_NE(month, nullptr);
    ASSERT_TRUE(month->Ctoday());
    EXPECT_EQ(month->Ctoday()->year(), 2015);
    EXPECT_EQ(month->Ctoday()->month(), 3);

    int tenth = -1;
    for (int cell = 0; cell < 42; ++cell)
        if (month->grid().dateOf(cell) == Date::fromYmd(2015, 3, 10))
            tenth = cell;
    ASSERT_GE(tenth, 0);
    auto *monthCanvas = month->findChild<CalendarCanvas *>();
    clickAt(monthCanvas, monthCanvas->dayRect(tenth).center());
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2015, 3, 10));

    textWindow()->honbun()->setPlainText(u"三月十日"_s);
    ASSERT_TRUE(textWindow()->NKaki());
    EXPECT_TRUE(QFile::exists(pageFile(Date::fromYmd(2015, 3, 10))));
    EXPECT_FALSE(QFile::exists(pageFile(Date::fromYmd(2026, 12, 8))));
}

TEST_F(ProgramWiring, yearCalendarItem_withTheMonthCalendarInFront_opensTheCalendarsYear)
{
    Gekkan();
    CalendarWindow *month = CalendarWindow::existing();
    ASSERT_NE(month, nullptr);
    for (int i = 0; i < 12 * 11 + 5; ++i) // back to July 2015
        month->Zengetu();
    ASSERT_EQ(month->Ctoday()->year(), 2015);

    Menu::instance()->dispatch(Menu::instance()->item(u"MYCalendar"), month);
    ASSERT_TRUE(Yearly::exists());
    EXPECT_EQ(Yearly::instance()->shownYear(), 2015);

    // From the diary window the same item shows the diary's year.
    Menu::instance()->dispatch(Menu::instance()->item(u"MYCalendar"), textWindow());
    EXPECT_EQ(Yearly::instance()->shownYear(), 2026);
}

TEST_F(ProgramWiring, contentsCalendarsAndFind_readThroughTheOneDiary)
{
    writePage(Date::fromYmd(2026, 12, 1), "一日");
    writePage(Date::fromYmd(2026, 11, 3), "三日");
    const int stores = PageStore::liveCount();
    ASSERT_EQ(stores, 1);

    Mokuji();
    HMokuji();
    MarkMokuji();
    Gekkan();
    Nenkan(false);
    MakeMokuTuki();
    app.Kensakugo = u"日"_s;
    FindItiran();
    FindWordNextPage();
    EXPECT_EQ(PageStore::liveCount(), 1);
    EXPECT_EQ(&textWindow()->diary(), &theDiary());
}

TEST_F(ProgramWiring, aSaveDropsItsMonthListCacheAndMakesTheSubmenusAnew)
{
    writePage(Date::fromYmd(2026, 11, 3), "三日");
    MakeMokuTuki();
    EXPECT_EQ(Menu::instance()->item(u"MMokuTuki", 0)->text(), u"2026/11"_s);
    const QString cache = QDir(home.dataRoot()).filePath(u"Data/List/202612"_s);
    QDir().mkpath(QFileInfo(cache).path());
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    textWindow()->honbun()->setPlainText(u"八日"_s);
    ASSERT_TRUE(textWindow()->NKaki());
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(Menu::instance()->item(u"MMokuTuki", 1)->text(), u"2026/12"_s);
}

TEST_F(ProgramWiring, paletteItemOfTheDiaryWindow_showsThePalette_whosePlaceIsStoredAtEveryWayOut)
{
    Menu *m = Menu::instance();
    m->dispatch(m->item(u"MCPlt"), textWindow());
    ASSERT_TRUE(SelColPalette::exists());
    EXPECT_TRUE(selcolpalette()->isVisible());
    selcolpalette()->move(333, 222);
    const QPoint placed = selcolpalette()->geometry().topLeft();

    emit app.savingForQuit(); // what the quit command, the window manager and logout all pass through
    EXPECT_EQ(QPoint(app.CPX, app.CPY), placed);

    m->dispatch(m->item(u"MCPlt"), textWindow());
    EXPECT_FALSE(SelColPalette::exists());
}

TEST_F(ProgramWiring, quitItem_closesTheDiaryWindowFirst_soThePalettesPlaceIsStoredAsByTheWindowsClose)
{
    Menu *m = Menu::instance();
    Gekkan();
    Mokuji();
    m->dispatch(m->item(u"MCPlt"), textWindow());
    selcolpalette()->move(333, 222);
    const QPoint placed = selcolpalette()->geometry().topLeft();

    m->dispatch(m->item(u"FileQuit"), textWindow());
    EXPECT_FALSE(textWindow()->isVisible());
    emit app.savingForQuit(); // the end of every way out
    EXPECT_EQ(QPoint(app.CPX, app.CPY), placed);
}

// The palette writes its file and the colour-set organizer drops its
// snapshot as the program ends. Both came after the end's wait for work on
// a disk (a stopped backup's copy removed from a slow stick): a session
// that killed a program slow to end lost them. Every save of the quit
// comes before that wait: the work the end waits for finds them done.
TEST_F(ProgramWiring, theEnd_savesThePaletteAndDropsTheSnapshotBeforeItWaitsForADisk)
{
    Menu *m = Menu::instance();
    m->dispatch(m->item(u"MCPlt"), textWindow());
    m->dispatch(m->item(u"MCSList"), textWindow());
    const QString data = app.GetDataFolder();
    const QByteArray palette = QFile::encodeName(paletteFilePath(data));
    const QByteArray snapshot =
        QFile::encodeName(ColorSetStore(data).folder() + u'/' + QString::fromUtf16(kSnapshotSetName));
    QFile::remove(QFile::decodeName(palette));
    ASSERT_TRUE(QFile::exists(QFile::decodeName(snapshot)));

    const auto foundSaved = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(0, qApp, [foundSaved, palette, snapshot] {
        // The work looks as it goes, each look a step the end sees. The
        // bound is for an end that waits before it saves, not a pace.
        ASSERT_TRUE(startBeforeTheEnd([foundSaved, palette, snapshot](const std::function<void()> &stepped) {
            for (int look = 0; look < 3000; ++look) {
                if (::access(palette.constData(), F_OK) == 0 && ::access(snapshot.constData(), F_OK) != 0) {
                    *foundSaved = true;
                    return;
                }
                stepped();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }));
        // The window manager's close box, as a user leaves.
        textWindow()->close();
    });
    QCoreApplication::exec();

    EXPECT_TRUE(*foundSaved);
    EXPECT_FALSE(SelColPalette::exists());
}

TEST_F(ProgramWiring, quitItem_withAPageThatCannotBeSaved_leavesTheDiaryAndItsWindowsOpen)
{
    Gekkan();
    textWindow()->honbun()->setPlainText(u"書きかけ"_s);
    // A folder where the page file belongs: the page cannot be written.
    QDir().mkpath(pageFile(Date::fromYmd(2026, 12, 8)) + u"/x"_s);

    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    Menu *m = Menu::instance();
    m->dispatch(m->item(u"FileQuit"), textWindow());
    EXPECT_TRUE(textWindow()->isVisible());
    EXPECT_EQ(textWindow()->honbun()->toPlainText(), u"書きかけ"_s);
    ASSERT_NE(CalendarWindow::existing(), nullptr);
    EXPECT_TRUE(CalendarWindow::existing()->isVisible());
    // The user hears why in the message box, not only in the narrow status line.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.at(0).startsWith(u"ページを保存できませんでした"_s)) << notices.at(0).toStdString();

    // The window manager's close is refused the same way.
    EXPECT_FALSE(textWindow()->close());
    EXPECT_TRUE(textWindow()->isVisible());
    EXPECT_EQ(notices.size(), 2);
    OKDialog::setModalHook(nullptr);
}

TEST_F(ProgramWiring, theDiaryWindowsHeaderButtons_openTheWindowsAboveIt)
{
    // The four header buttons as the settings bind them: month calendar,
    // year calendar, contents tree, find.
    app.MBA = 0;
    app.MBB = 1;
    app.MBC = 3;
    app.MBD = 4;
    auto press = [](Ctl id) {
        auto *button = textWindow()->findChild<QWidget *>(QString::fromUtf16(controlLayout(id).name));
        ASSERT_TRUE(button);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &down);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    };
    auto shownTitled = [](const QString &title) {
        const QList<QWidget *> all = QApplication::topLevelWidgets();
        return std::any_of(all.begin(), all.end(),
                           [&](QWidget *w) { return w->isVisible() && w->windowTitle() == title; });
    };
    press(Ctl::NenBtn);
    EXPECT_TRUE(CalendarWindow::existing() && CalendarWindow::existing()->isVisible());
    press(Ctl::MokujiBtn);
    EXPECT_TRUE(Yearly::exists() && Yearly::instance()->isVisible());
    press(Ctl::KensakuBtn);
    EXPECT_TRUE(shownTitled(u"もくじ（階層）"_s));
    press(Ctl::TodayPage);
    EXPECT_TRUE(FindIn::existing() && FindIn::existing()->isVisible());
}

// The windows that answer items themselves, open, with the application:
// every table of handlers the running program has.
QList<const MenuHandlerTable *> everyHandlerTable()
{
    Mokuji();
    Gekkan();
    QList<const MenuHandlerTable *> tables{&Menu::instance()->appHandlers()};
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (const MenuHandlerTable *own = Menu::instance()->handlersOf(w); own && !own->isEmpty())
            tables << own;
    }
    return tables;
}

// Items no handler answers: the focused field's own editing, and quitting,
// which the menu runs as the item's standard behaviour.
const QStringList kInertItems{u"EditCopy"_s, u"EditPaste"_s, u"EditClear"_s, u"FileQuit"_s};

TEST_F(ProgramWiring, everyHandlerAnswersAnItemOfTheMenu)
{
    const QList<const MenuHandlerTable *> tables = everyHandlerTable();
    ASSERT_EQ(tables.size(), 4); // the application, the diary, contents, month calendar
    for (const MenuHandlerTable *table : tables) {
        for (const QString &name : table->names()) {
            const bool isItem = std::any_of(menuTable().begin(), menuTable().end(), [&](const MenuRow &row) {
                return row.itemName().compare(name, Qt::CaseInsensitive) == 0;
            });
            EXPECT_TRUE(isItem) << name.toStdString() << " is bound but no item bears that name";
        }
    }
}

TEST_F(ProgramWiring, everyItemHasAHandlerOrIsListedAsInert)
{
    const QList<const MenuHandlerTable *> tables = everyHandlerTable();
    const auto rows = menuTable();
    for (const MenuRow &row : rows) {
        const bool opensASubmenu = std::any_of(rows.begin(), rows.end(), [&](const MenuRow &child) {
            return child.parentName() == row.itemName();
        });
        if (opensASubmenu || row.itemName().startsWith(u"UntitledMenu"))
            continue; // a menu title or a separator line
        const QString name = row.itemName().toString();
        const bool handled = std::any_of(tables.begin(), tables.end(),
                                         [&](const MenuHandlerTable *t) { return t->has(name); });
        EXPECT_NE(handled, kInertItems.contains(name))
            << name.toStdString() << (handled ? " is listed as inert but has a handler" : " has no handler");
    }
}

} // namespace
