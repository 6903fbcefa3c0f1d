/*
 * Drives the contents windows through their commands against diary pages written into a temporary
 * home, and checks what the List windows show and do. The fixture pins today to 5 March 2024, so a
 * page written for that day is the one the diary window shows. TearDown deletes every List, the
 * text window and the menu, so each test starts with none. The helpers find windows by title among
 * the top-level widgets and turn a row and column into viewport points, so check boxes and folders
 * are clicked through the same mouse path a user takes.
 */
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "contents/contents_list.h"
#include "contents/contents_parts.h"
#include "contents/contents_service.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/beep.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/qcolor_bridge.h"
#include "platform/quit_signals.h"
#include "program/wiring.h"
#include "support/full_attributes.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Holds one temporary home and one App per test; home is declared first, so it is built before app
// and destroyed after it.
class ContentsWindowTest : public ::testing::Test
{
protected:
    // The App fields are set before wireProgram, so the wiring starts from these values; tests
    // that change app.LMW or app.TFC later do so before the command or paint they check.
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.LMX = 150;
        app.LMY = 170;
        app.LMW = 300;
        app.LMH = 300;
        app.TFC = {0, 0, 1};
        wireProgram();
    }
    // Clock::unpin runs last, after the windows are gone, so later tests see the real date again.
    void TearDown() override
    {
        // Every List is deleted, hidden ones included, because lists() does not filter on
        // visibility.
        for (List *w : lists())
            delete w;
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        Clock::unpin();
    }
    // Collects every top-level List whether shown or not, so a test can assert that a command
    // created no window at all.
    static QList<List *> lists()
    {
        QList<List *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<List *>(w))
                out << l;
        return out;
    }
    // Returns the first visible List with exactly this title, or nullptr; hidden Lists are
    // skipped, so a closed window no longer counts as open.
    static List *titled(const QString &title)
    {
        for (List *l : lists())
            if (l->windowTitle() == title && l->isVisible())
                return l;
        return nullptr;
    }
    // The page lives in the Diary folder under the data root, named by GetDate8Keta of the date.
    QString pageFile(int y, int m, int d) const
    {
        return QDir(QDir(home.dataRoot()).filePath(u"Diary"_s)).filePath(GetDate8Keta(Date::fromYmd(y, m, d)));
    }
    // The parent folder is made first so the write also works in an empty home; the bytes go in as
    // given, so tests can store a carriage return or a broken character raw.
    void writePage(int y, int m, int d, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(pageFile(y, m, d)).path());
        QFile f(pageFile(y, m, d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Month lists are kept under Data/List, one file per month, named like 200501 for January
    // 2005.
    QString cacheFile(const QString &month) const
    {
        return QDir(home.dataRoot()).filePath(u"Data/List/"_s + month);
    }
    // Brings a window to the front, as a click on it would.
    static void toFront(QWidget *w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        // Fails the test if the window never becomes active, since the key clicks that follow go
        // to the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // visualItemRect covers the whole row, so the column's left edge and width come from the
    // header; sectionViewportPosition already allows for horizontal scrolling.
    static QRect cellRect(QTreeWidget *list, QTreeWidgetItem *item, int column)
    {
        const QRect row = list->visualItemRect(item);
        return {list->header()->sectionViewportPosition(column), row.top(), list->columnWidth(column),
                row.height()};
    }
    static void clickCell(QTreeWidget *list, QTreeWidgetItem *item, int column)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect(list, item, column).center());
    }
    // A click on the check box of a cell, where the style draws it.
    static void clickCheckBox(QTreeWidget *list, QTreeWidgetItem *item, int column)
    {
        // The option is filled as an item delegate would fill it, and the style then reports where
        // it draws the check indicator inside the cell rectangle.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = cellRect(list, item, column);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        // With display text beside it the indicator takes a different place in the cell, so
        // HasDisplay is set only when the cell has text; the mark column 0 has none in these
        // tests.
        if (!item->text(column).isEmpty())
            option.features |= QStyleOptionViewItem::HasDisplay;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }
    // The viewport is grabbed anew on each call, so a colour changed in app shows up at this next
    // paint.
    static QRgb pixel(QTreeWidget *list, const QPoint &at)
    {
        return list->viewport()->grab().toImage().pixel(at);
    }
    TempHome home;
    App app;
};

} // namespace

// Two Mokuji calls leave one visible window with the all-pages title, while the range window
// opened between them stays: only a window of the same title is replaced.
TEST_F(ContentsWindowTest, allPagesOpensOneWindowWithCountAndReplacesOnlyItsOwnTitle)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    textWindow();
    Mokuji();
    HanniMokuji(Date::fromYmd(2005, 1, 1), Date::fromYmd(2005, 12, 31));
    Mokuji();
    // Pending events are handled before the windows are counted.
    QApplication::processEvents();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    int shownAll = 0;
    // Adds one for each visible List with this title, the bool counting as 0 or 1.
    for (List *l : lists())
        shownAll += l->isVisible() && l->windowTitle() == u"もくじ（全ページ）"_s;
    EXPECT_EQ(shownAll, 1);
    // The dash means no row is chosen, out of two pages.
    EXPECT_EQ(all->STCount->text(), u"- / 2"_s);
    // Row 1 is the February page, written second; column 5 shows its excerpt after an ideographic
    // space.
    EXPECT_EQ(all->itiran->topLevelItem(1)->text(5), u"　二月"_s);
    EXPECT_TRUE(titled(u"もくじ（2005.1.1〜2005.12.31）"_s));
    EXPECT_EQ(windowKind(all), WindowKind::Contents);
}

// The view reads each cell through the list's model: a row made from its
// page and the same row read back from the month list show the same texts,
// the date and count centred and right-aligned, the mark box, and keep a
// mark given afterwards with their texts.
TEST_F(ContentsWindowTest, rowsFromPagesAndFromMonthLists_showTheSameCells)
{
    // The length column counts characters including the carriage return: 一, 月, \r, で and す make 5,
    // while the excerpt in column 5 drops the \r.
    writePage(2005, 1, 3, "一月\rです");
    textWindow();
    const QStringList texts{QString(), u"2005"_s, u"1"_s, u"3"_s, u"5"_s, u"　一月です"_s};
    const QVariant none;
    const QList<QVariant> alignments{none,
                                     QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)),
                                     QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)),
                                     QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)),
                                     QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)),
                                     none};
    // The first pass lists from the pages and writes the month list; Mokuji again replaces the
    // window, and the second pass reads its row back from that month list.
    for (const char *from : {"pages", "month list"}) {
        SCOPED_TRACE(from);
        Mokuji();
        List *all = titled(u"もくじ（全ページ）"_s);
        ASSERT_TRUE(all);
        QAbstractItemModel *model = all->itiran->model();
        ASSERT_EQ(model->rowCount(), 1);
        for (int c = 0; c < 6; ++c) {
            const QModelIndex cell = model->index(0, c);
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), texts.at(c)) << c;
            EXPECT_EQ(cell.data(Qt::TextAlignmentRole), alignments.at(c)) << c;
            // Only column 0 has a check state, given as an int, and an unmarked page starts
            // Unchecked.
            EXPECT_EQ(cell.data(Qt::CheckStateRole), c == 0 ? QVariant(int(Qt::Unchecked)) : none) << c;
        }
    }
    List *all = titled(u"もくじ（全ページ）"_s);
    // A mark set after the second build shows through the model, and the other five texts stay as
    // they were.
    all->itiran->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(all->itiran->model()->index(0, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(all->itiran->topLevelItem(0)->text(c), texts.at(c)) << c;
}

// Making a row current moves the diary to that page's date, and the count shows the chosen row
// counting from one.
TEST_F(ContentsWindowTest, choosingARowTurnsTheDiaryAndTheCountFollows)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    TextWindow *w = textWindow();
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    all->itiran->setCurrentItem(all->itiran->topLevelItem(1));
    EXPECT_EQ(all->STCount->text(), u"2 / 2"_s);
    EXPECT_EQ(w->Today(), Date::fromYmd(2005, 2, 1));
}

// A quit asked for while the contents of all pages are built stops the
// scan before the next month: no window opens, no further month list is
// written, and the quit is answered once the command has returned.
TEST_F(ContentsWindowTest, aQuitSignalDuringTheScan_opensNoWindowAndWritesNoFurtherList)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    textWindow();
    int quits = 0;
    // Installs a handler that only counts quits.
    quitOnTerminationSignals([&quits] { ++quits; }, 30);
    // The signal is raised before the command, so the quit is already pending when the scan
    // starts.
    std::raise(SIGTERM);
    Mokuji();
    EXPECT_TRUE(lists().isEmpty());
    EXPECT_FALSE(QFile::exists(cacheFile(u"200501"_s)));
    EXPECT_FALSE(QFile::exists(cacheFile(u"200502"_s)));
    // Not yet answered: the quit waits for the event loop, which runs only at the processEvents
    // below.
    EXPECT_EQ(quits, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    // Puts back a handler that does nothing, so later signals do not reach the counter living on
    // this test's stack.
    quitOnTerminationSignals([] {}, 30);
}

TEST_F(ContentsWindowTest, aDamagedMonthCacheIsToldOnceAndTheListComesFromThePages)
{
    writePage(2005, 1, 3, "三日");
    QDir().mkpath(QFileInfo(cacheFile(u"200501"_s)).path());
    const QByteArray garbled("0\r2005\r1\r3\r2\r\xe4\xb8\r\r"); // a character cut in two
    QFile cache(cacheFile(u"200501"_s));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(garbled);
    cache.close();
    QStringList notices;
    // The hook records each notice and hides the box instead of waiting, so the modal dialog never
    // blocks the test.
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    toFront(textWindow());
    // Control-J in the diary's text opens the all-pages contents looked up below.
    QTest::keyClick(textWindow()->honbun(), Qt::Key_J, Qt::ControlModifier);
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->itiran->topLevelItemCount(), 1);
    // The row comes from the page text, not from the damaged month list.
    EXPECT_EQ(all->itiran->topLevelItem(0)->text(5), u"　三日"_s);
    ASSERT_EQ(notices.size(), 1);
    // The notice names the copy kept of the damaged file.
    const QString copy = u"List 200501.damaged-"_s;
    EXPECT_TRUE(notices.at(0).contains(copy)) << notices.at(0).toStdString();
    // The copy sits under Data with a name DamagedFile::copyName derives from the label and the
    // bytes, and it holds the damaged bytes unchanged.
    QFile kept(QDir(home.dataRoot()).filePath(u"Data/"_s + DamagedFile::copyName(u"List 200501"_s, garbled)));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbled);

    // Opening the contents a second time adds no notice: the damage is told only once.
    all->close();
    toFront(textWindow());
    QTest::keyClick(textWindow()->honbun(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(titled(u"もくじ（全ページ）"_s));
    EXPECT_EQ(notices.size(), 1);
    // Cleared so the hook, which captures notices by reference, does not outlive this test.
    OKDialog::setModalHook(nullptr);
}

TEST_F(ContentsWindowTest, aCheckBoxShowsTheStoredMarkAndDropsTheMonthCache)
{
    writePage(2005, 1, 3, "一月");
    textWindow();
    Mokuji();
    // The month list for January 2005 exists after the build, so its removal below comes from the
    // check.
    const QString cache = QDir(home.dataRoot()).filePath(u"Data/List/200501"_s);
    ASSERT_TRUE(QFile::exists(cache));
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    // Setting the check state writes label 1 on the page file and removes the month list, while
    // the box stays Checked.
    all->itiran->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(GetFileLabel(pageFile(2005, 1, 3)), 1);
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(all->itiran->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(ContentsWindowTest, aCheckBoxWhoseMarkTheDiskRefuses_springsBackAndSaysWhy)
{
    writePage(2005, 1, 3, "一月");
    // The page's attribute space is filled first; a SetFileLabel result of 0 means a label was
    // still stored, so the disk cannot refuse here and the test is skipped.
    fillAttributeSpace(pageFile(2005, 1, 3));
    if (SetFileLabel(pageFile(2005, 1, 3), 1) == 0)
        GTEST_SKIP() << "this file system has room for any number of attributes";

    textWindow();
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    const int beeps = beepCount();
    // A real click on the box, through the same path a user takes.
    clickCheckBox(all->itiran, all->itiran->topLevelItem(0), 0);
    // Cleared right after the click, while the notices list is still alive.
    OKDialog::setModalHook(nullptr);

    // The refused mark leaves the file at label 0, the box back at Unchecked, a beep and one
    // notice starting with the refusal text.
    EXPECT_EQ(GetFileLabel(pageFile(2005, 1, 3)), 0);
    EXPECT_EQ(all->itiran->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_GT(beepCount(), beeps);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.at(0).startsWith(u"チェックマークを保存できませんでした（"_s))
        << notices.at(0).toStdString();
}

TEST_F(ContentsWindowTest, aCheckBoxOfThePageShown_keepsTextThatCouldNotBeSavedAndShowsTheNewMark)
{
    // 5 March 2024 is the pinned today, so this is the page the diary window shows.
    writePage(2024, 3, 5, "古い文");
    TextWindow *w = textWindow();
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->itiran->topLevelItemCount(), 1);
    // From here the disk takes no page text: what is typed lives on screen only.
    AtomicFile::SystemCallsGuard guard;
    // From here every page write through AtomicFile fails with ENOSPC; the guard, a local, covers
    // the rest of the test.
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    w->honbun()->selectAll();
    QTest::keyClicks(w->honbun(), u"typed"_s);
    // The label still reaches the file though the page text cannot, the typed text stays on
    // screen, and the session and the MShiori menu item show the page as marked.
    clickCheckBox(all->itiran, all->itiran->topLevelItem(0), 0);
    EXPECT_EQ(w->honbun()->toPlainText(), u"typed"_s);
    EXPECT_EQ(GetFileLabel(pageFile(2024, 3, 5)), 1);
    EXPECT_TRUE(w->session()->Shiori());
    EXPECT_EQ(menu()->item(u"MShiori")->text(), u"はずす"_s);
}

TEST_F(ContentsWindowTest, aCheckBoxOfThePageShown_savesItsTextAndReloadsItWithTheMark)
{
    writePage(2024, 3, 5, "古い文");
    TextWindow *w = textWindow();
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    w->honbun()->selectAll();
    QTest::keyClicks(w->honbun(), u"typed"_s);
    // With the disk working, the click keeps the typed text both on screen and in the file, and
    // the page comes back with the mark.
    clickCheckBox(all->itiran, all->itiran->topLevelItem(0), 0);
    EXPECT_EQ(w->honbun()->toPlainText(), u"typed"_s);
    QFile page(pageFile(2024, 3, 5));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("typed"));
    EXPECT_EQ(GetFileLabel(pageFile(2024, 3, 5)), 1);
    EXPECT_TRUE(w->session()->Shiori());
}

TEST_F(ContentsWindowTest, aCheckBoxOfThePageShown_winsOverTheMarkTheDiaryWindowHadToggled)
{
    writePage(2024, 3, 5, "morning");
    TextWindow *w = textWindow();
    w->toggleMark(); // marked in the diary window, saved when it loses the front
    ASSERT_TRUE(w->NKaki());
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    // Unchecking in the list clears both the file label and the session's mark.
    all->itiran->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(GetFileLabel(pageFile(2024, 3, 5)), 0);
    EXPECT_FALSE(w->session()->Shiori());
    // The next save of the page does not put the diary's own toggle back.
    w->honbun()->selectAll();
    QTest::keyClicks(w->honbun(), u"evening"_s);
    // Typing makes NKaki save the page again, yet the label stays 0: the diary's earlier toggle is
    // not reapplied.
    ASSERT_TRUE(w->NKaki());
    EXPECT_EQ(GetFileLabel(pageFile(2024, 3, 5)), 0);
}

TEST_F(ContentsWindowTest, treeShowsFoldersAndExpandsToDays)
{
    writePage(2005, 1, 3, "三日");
    writePage(2005, 1, 15, "十五日");
    writePage(2005, 2, 1, "二月");
    textWindow();
    HMokuji();
    List *tree = titled(u"もくじ（階層）"_s);
    ASSERT_TRUE(tree);
    // Three pages in two months give two top-level folders, so the count reads - / 2.
    EXPECT_EQ(tree->STCount->text(), u"- / 2"_s);
    QTreeWidgetItem *jan = tree->Hitiran->topLevelItem(0);
    // January's folder row shows 2 in column 4 for its two pages.
    EXPECT_EQ(jan->text(4), u"2"_s);
    jan->setExpanded(true);
    ASSERT_EQ(jan->childCount(), 2);
    EXPECT_EQ(jan->child(1)->text(3), u"15"_s);
    EXPECT_EQ(tree->GetDateFromHitiranLine(2), Date::fromYmd(2005, 1, 15));
    jan->setExpanded(false);
    // Collapsing drops the child items rather than hiding them.
    EXPECT_EQ(jan->childCount(), 0);
}

TEST_F(ContentsWindowTest, submenusFollowTheFirstAndLastPage)
{
    textWindow();
    // MCount is reset so the first build is seen to leave it at 0.
    app.MCount = 0;
    MakeMokuTuki();
    // With no pages the submenu holds a single なし entry.
    EXPECT_EQ(menu()->item(u"MMokuTuki", 0)->text(), u"なし"_s);
    EXPECT_EQ(app.MCount, 0);
    writePage(2002, 3, 1, "a");
    writePage(2005, 5, 1, "b");
    MakeMokuTuki();
    // The test expects 19 entries from pages in March 2002 and May 2005, the last of them 2005/5.
    EXPECT_EQ(app.MCount, 19);
    EXPECT_EQ(menu()->elements(u"MGoM").size(), 19);
    EXPECT_EQ(menu()->item(u"MGoM", 18)->text(), u"2005/5"_s);
    QFile::remove(pageFile(2002, 3, 1));
    // With only the May 2005 page left, a rebuild gives a single entry for that month.
    MakeMokuTuki();
    EXPECT_EQ(app.MCount, 1);
    EXPECT_EQ(menu()->elements(u"MMokuTuki").size(), 1);
    EXPECT_EQ(menu()->item(u"MMokuTuki", 0)->text(), u"2005/5"_s);
}

TEST_F(ContentsWindowTest, selectAll_selectsEveryRowAndLeavesTheCountAndTheDiaryAlone)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    writePage(2005, 3, 1, "三月");
    TextWindow *w = textWindow();
    // The page shown, saved by the command, is a row too.
    w->honbun()->setPlainText(u"本文"_s);
    QTextCursor cursor = w->honbun()->textCursor();
    // Position 1 with no selection lets the test see below that Select All in the list leaves the
    // diary's cursor untouched.
    cursor.setPosition(1);
    w->honbun()->setTextCursor(cursor);
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    toFront(all);
    all->itiran->setFocus();

    // Control-A goes to the list, not the diary, because the list has focus.
    QTest::keyClick(all->itiran, Qt::Key_A, Qt::ControlModifier);
    // Three written pages plus today's page, saved by the command, give 4 rows; the count keeps
    // its dash since no row became current.
    EXPECT_EQ(all->itiran->selectedItems().size(), 4);
    EXPECT_EQ(all->STCount->text(), u"- / 4"_s);
    EXPECT_FALSE(w->honbun()->textCursor().hasSelection());
    EXPECT_EQ(w->honbun()->textCursor().position(), 1);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));

    // The tree has nothing to select all in: the item stays off there.
    HMokuji();
    List *tree = titled(u"もくじ（階層）"_s);
    ASSERT_TRUE(tree);
    toFront(tree);
    // updateEnabled is called with each window in turn: Select All is off for the tree and on for
    // the all-pages list.
    menu()->updateEnabled(tree);
    EXPECT_FALSE(menu()->item(u"EditSelectAll")->isEnabled());
    menu()->updateEnabled(all);
    EXPECT_TRUE(menu()->item(u"EditSelectAll")->isEnabled());
}

TEST_F(ContentsWindowTest, collapsingAFolderWhileOneOfItsDaysIsChosenClosesIt)
{
    writePage(2005, 1, 3, "三日");
    writePage(2005, 1, 15, "十五日");
    TextWindow *w = textWindow();
    HMokuji();
    List *tree = titled(u"もくじ（階層）"_s);
    ASSERT_TRUE(tree);
    toFront(tree);
    QTreeWidgetItem *jan = tree->Hitiran->topLevelItem(0);

    // Choosing the folder opens it; choosing a day opens its page.
    clickCell(tree->Hitiran, jan, 2);
    ASSERT_TRUE(jan->isExpanded());
    ASSERT_EQ(jan->childCount(), 2);
    // Clicking the day cell of child 1 turns the diary to 15 January.
    clickCell(tree->Hitiran, jan->child(1), 3);
    EXPECT_EQ(w->Today(), Date::fromYmd(2005, 1, 15));

    // One click on the folder's triangle closes it, days and all.
    const QRect row = tree->Hitiran->visualItemRect(jan);
    // The expand triangle is drawn in the indentation left of the row's content, so half the
    // indentation on the row's middle line hits it.
    QTest::mouseClick(tree->Hitiran->viewport(), Qt::LeftButton, {},
                      QPoint(tree->Hitiran->indentation() / 2, row.center().y()));
    EXPECT_FALSE(jan->isExpanded());
    EXPECT_EQ(jan->childCount(), 0);
    // Collapsing leaves the diary on the page chosen before.
    EXPECT_EQ(w->Today(), Date::fromYmd(2005, 1, 15));

    // And the next choice of the folder opens it again with its days.
    clickCell(tree->Hitiran, jan, 2);
    EXPECT_TRUE(jan->isExpanded());
    EXPECT_EQ(jan->childCount(), 2);
}

TEST_F(ContentsWindowTest, aFolderRowShowsItsCircleBesideTheExpandTriangle)
{
    writePage(2005, 1, 3, "一月");
    // The text colour is set before the tree is built, so the folder's circle is drawn in it.
    app.TxtColor = {0.0, 1.0, 1.0};
    textWindow();
    HMokuji();
    List *tree = titled(u"もくじ（階層）"_s);
    ASSERT_TRUE(tree);
    QTreeWidget *view = tree->Hitiran;
    QTreeWidgetItem *folder = view->topLevelItem(0);
    ASSERT_TRUE(folder);
    ASSERT_EQ(folder->text(0), u"○"_s);
    // The cell beside the triangle, inside the first column.
    const QRect sign =
        view->visualItemRect(folder) & QRect(0, 0, view->columnWidth(0), view->viewport()->height());
    ASSERT_FALSE(sign.isEmpty());
    const QImage shot = view->viewport()->grab().toImage();
    int inked = 0;
    for (int y = sign.top(); y <= sign.bottom(); ++y)
        for (int x = sign.left(); x <= sign.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts only when red exceeds both green and blue by more than 60.
            inked += c.red() - c.green() > 60 && c.red() - c.blue() > 60;
        }
    EXPECT_GT(inked, 0);
}

TEST_F(ContentsWindowTest, columnsHaveTheirLaidOutWidths)
{
    writePage(2005, 1, 3, "一月");
    textWindow();
    Mokuji();
    HMokuji();
    const struct
    {
        QString title;
        QList<int> widths;
    } cases[] = {
        {u"もくじ（全ページ）"_s, {20, 37, 21, 21, 40}},
        {u"もくじ（階層）"_s, {20, 60, 20, 20, 40}},
    };
    for (const auto &c : cases) {
        List *list = titled(c.title);
        ASSERT_TRUE(list) << c.title.toStdString();
        // A List shows one view: the tree uses Hitiran and hides itiran, so the hidden one tells
        // which to measure.
        QTreeWidget *view = list->itiran->isHidden() ? list->Hitiran : list->itiran;
        int left = 0;
        for (int col = 0; col < c.widths.size(); ++col) {
            EXPECT_EQ(view->columnWidth(col), c.widths.at(col)) << c.title.toStdString() << " column " << col;
            left += c.widths.at(col);
        }
        // The first words start right after the length.
        EXPECT_EQ(view->header()->sectionViewportPosition(5), left) << c.title.toStdString();
    }
}

TEST_F(ContentsWindowTest, commandsListThePageBeingTypedAfterSavingIt)
{
    writePage(2024, 3, 5, "古い文");
    TextWindow *w = textWindow();
    w->honbun()->selectAll();
    // The text is typed, not saved, when the command starts.
    QTest::keyClicks(w->honbun(), u"new text"_s);
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->itiran->topLevelItemCount(), 1);
    // The row shows the typed text, so the page was saved before listing, and the file holds the
    // same bytes.
    EXPECT_EQ(all->itiran->topLevelItem(0)->text(5), u"　new text"_s);
    QFile page(pageFile(2024, 3, 5));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("new text"));
}

TEST_F(ContentsWindowTest, aPageThatCannotBeSavedStopsEveryContentsCommand)
{
    writePage(2005, 1, 3, "一月");
    TextWindow *w = textWindow();
    QTest::keyClicks(w->honbun(), u"typed"_s);
    // A folder where the page file should go: the page cannot be written.
    QDir().mkpath(pageFile(2024, 3, 5));
    // Each of the four commands first saves the page; with the save failing none opens a window,
    // the status line reports it, and the typed text stays.
    Mokuji();
    MarkMokuji();
    HMokuji();
    HanniMokuji(Date::fromYmd(2005, 1, 1), Date::fromYmd(2005, 1, 31));
    EXPECT_TRUE(lists().isEmpty());
    EXPECT_FALSE(w->statusLine().isEmpty());
    EXPECT_EQ(w->honbun()->toPlainText(), u"typed"_s);
}

TEST_F(ContentsWindowTest, theWindowIsAtLeast400WideAndItsGripResizesIt)
{
    writePage(2005, 1, 3, "一月");
    textWindow();
    // Width 500 and height 300 are set before the command that builds the window.
    app.LMW = 500;
    app.LMH = 300;
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    toFront(all);
    EXPECT_EQ(all->minimumWidth(), 400);
    const QSize before = all->size();

    // grip[2] is the corner grip; hovering its middle sets MousePotision to RS.
    Tsumami *corner = all->grip[2];
    const QPoint press(corner->width() / 2, corner->height() / 2);
    QTest::mouseMove(corner, press);
    EXPECT_EQ(all->MousePotision(), u"RS"_s);
    QTest::mousePress(corner, Qt::LeftButton, {}, press);
    const QPoint start = corner->mapTo(all, press);
    // After the press on the grip, moves go to the window and its size follows the pointer by the
    // same offset, 40 by 30 here.
    QTest::mouseMove(all, start + QPoint(40, 30));
    EXPECT_EQ(all->size(), before + QSize(40, 30));
    // Far out the window stops at its largest size, far in at its smallest.
    QTest::mouseMove(all, start + QPoint(2000, 2000));
    // The size is held at 1016 by 720 at most and 400 by 120 at least.
    EXPECT_EQ(all->size(), QSize(1016, 720));
    QTest::mouseMove(all, start - QPoint(2000, 2000));
    EXPECT_EQ(all->size(), QSize(400, 120));
    QTest::mouseRelease(all, Qt::LeftButton, {}, start - QPoint(2000, 2000));

    // A press anywhere else is no resize.
    QTest::mouseMove(all->STCount, QPoint(2, 2));
    // The leave event clears the grip's position, so the press below is away from any grip.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(corner, &leave);
    EXPECT_TRUE(all->MousePotision().isEmpty());
    QTest::mousePress(all, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(all, QPoint(300, 300));
    QTest::mouseRelease(all, Qt::LeftButton, {}, QPoint(300, 300));
    // The size stays at the 400 by 120 left by the drag above.
    EXPECT_EQ(all->size(), QSize(400, 120));
}

TEST_F(ContentsWindowTest, rowsTakeANewColourSetAtTheNextPaintWithDottedBordersOnPageRows)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 1, 4, "二日");
    textWindow();
    Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    QTreeWidget *list = all->itiran;
    // A fixed size keeps both rows and the excerpt cell inside the viewport.
    list->resize(400, 200);
    QTreeWidgetItem *first = list->topLevelItem(0);
    const QRect excerpt = cellRect(list, first, 5);
    // A point 3 pixels inside the right edge of row 0's excerpt cell, and the same point one row
    // lower.
    const QPoint inStripe(excerpt.right() - 3, excerpt.center().y());
    const QPoint inSecondRow = inStripe + QPoint(0, excerpt.height());

    // The colour changes after the list was shown; the grab in pixel() repaints, so row 0 takes
    // GetSimaColor of it and row 1 the colour itself.
    app.TFC = {0.6, 0.5, 0.5};
    EXPECT_EQ(pixel(list, inStripe), toQColor(GetSimaColor(app.TFC)).rgb());
    EXPECT_EQ(pixel(list, inSecondRow), toQColor(app.TFC).rgb());

    // Rows made from the pages carry the dotted line at the right of each
    // of the first five cells; the text colour draws it.
    app.TxtColor = {0, 1, 1};
    const QRect day = cellRect(list, first, 3);
    int inked = 0;
    // Pixels on the day cell's right edge in the text colour: more than 2 but fewer than the row
    // height means a dotted line, not a solid one.
    for (int y = day.top(); y <= day.bottom(); ++y)
        inked += pixel(list, QPoint(day.right(), y)) == toQColor(app.TxtColor).rgb();
    EXPECT_GT(inked, 2);
    EXPECT_LT(inked, day.height());

    // Rows read back from the month list carry none.
    Mokuji();
    all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    list = all->itiran;
    list->resize(400, 200);
    const QRect cachedDay = cellRect(list, list->topLevelItem(0), 3);
    inked = 0;
    for (int y = cachedDay.top(); y <= cachedDay.bottom(); ++y)
        inked += pixel(list, QPoint(cachedDay.right(), y)) == toQColor(app.TxtColor).rgb();
    // Rows read back from the month list show none of the line.
    EXPECT_EQ(inked, 0);
}
