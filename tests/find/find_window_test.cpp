/*
 * Drives find and replace end to end in a wired program. Each test writes diary page files under a
 * temporary home, opens a page in the text window, sets app.Kensakugo, and then either calls the
 * find entry points or presses keys in the find dialog and the result list. It then checks the
 * caret selection, the page shown, file labels and the settings written back to app. OK dialogs go
 * through a hook that records their text instead of blocking, and TearDown deletes every window a
 * test may leave behind, so each test starts with no windows.
 */
#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "find/find_dialog.h"
#include "find/find_service.h"
#include "platform/file_label.h"
#include "menus/menu.h"
#include "program/wiring.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Today is pinned, so page choices do not depend on the real date; TearDown unpins it.
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWP = u"ze0"_s;
        app.TWW = 481;
        app.TWH = 403;
        app.TSZ = 12;
        wireProgram();
        // The hook records each OK dialog's message in notices and hides the box, so a test can
        // assert on the notice instead of waiting on a modal box.
        OKDialog::setModalHook([this](OKDialog &box) {
            notices << box.QField->text();
            box.hide();
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and is cleared first, so no later dialog can reach the
        // fixture after it is gone.
        OKDialog::setModalHook(nullptr);
        // Deleting a window deletes its menus, which are top-level too.
        QList<QPointer<QWidget>> results;
        // List windows are gathered into QPointers before any deletion: deleting one can delete
        // other top-level widgets, and a guarded pointer then reads null rather than dangling.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<List *>(w))
                results << w;
        for (const QPointer<QWidget> &w : results)
            delete w.data();
        if (FindIn::existing())
            delete FindIn::existing();
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        Clock::unpin();
    }
    QString pageFile(const Date &d) const
    {
        // A page is the file named by GetDate8Keta of its date, in the Diary folder of the data
        // root.
        return QDir(home.dataRoot()).filePath(u"Diary/"_s + GetDate8Keta(d));
    }
    void writePage(const Date &d, const QByteArray &text, int label = 0)
    {
        // mkpath lets the first page of a fresh home be written.
        QDir().mkpath(QDir(home.dataRoot()).filePath(u"Diary"_s));
        QFile f(pageFile(d));
        // A fatal assertion inside this void helper returns only from the helper, not from the
        // calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // Label 0 leaves the page unlabelled; tests pass a nonzero label to make a page count for
        // the marked scope.
        if (label)
            SetFileLabel(pageFile(d), label);
    }
    static List *resultWindow()
    {
        // Only a visible List of the FindResult kind counts, so closed or other contents lists are
        // passed over.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<List *>(w); l && l->kind() == WindowKind::FindResult && l->isVisible())
                return l;
        return nullptr;
    }
    static void openPage(const Date &d)
    {
        textWindow()->turnTo(d);
    }
    static void caretAt(int position)
    {
        QTextCursor c = textWindow()->honbun()->textCursor();
        c.setPosition(position);
        textWindow()->honbun()->setTextCursor(c);
    }
    static std::pair<int, int> selection()
    {
        const QTextCursor c = textWindow()->honbun()->textCursor();
        // Returned as {start, length}, so a bare caret reads as length 0, for example (0, 0).
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

    TempHome home;
    App app;
    QStringList notices;
};

// Three pages in ascending order, all earlier than the pinned today.
const Date kA = Date::fromYmd(2024, 1, 10);
const Date kB = Date::fromYmd(2024, 2, 10);
const Date kC = Date::fromYmd(2024, 3, 1);

} // namespace

TEST_F(FindTest, thisPage_stepsThroughOccurrences_thenStopsAtTheEnd)
{
    // "bc" lies at indices 1 and 4. From caret 0 the first call selects (1, 2), and the next
    // resumes after that selection at 4.
    writePage(kA, "abcabc");
    openPage(kA);
    app.Kensakugo = u"bc"_s;
    caretAt(0);
    FindWordThisPage(1);
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    FindWordThisPage(1);
    EXPECT_EQ(selection(), std::make_pair(4, 2));
    // There is no later "bc" on this page: the selection stays, the status line reports the end,
    // and no OK dialog is raised.
    FindWordThisPage(1);
    EXPECT_EQ(selection(), std::make_pair(4, 2));
    EXPECT_EQ(textWindow()->statusLine(), u"ページ末尾まで検索しました。"_s);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(FindTest, allPages_goesToTheNextListedPage_andWrapsToTheFirst)
{
    writePage(kA, "x 桜");
    writePage(kB, "桜 y");
    writePage(kC, "none");
    // kC does not hold the word and no listed page is later than kC, so the first call wraps to
    // kA, where "桜" sits at index 2; the next call goes on to kB at index 0.
    openPage(kC);
    app.Kensakugo = u"桜"_s;
    FindWordThisPage(0);
    EXPECT_EQ(textWindow()->Today(), kA);
    EXPECT_EQ(selection(), std::make_pair(2, 1));
    FindWordThisPage(0);
    EXPECT_EQ(textWindow()->Today(), kB);
    EXPECT_EQ(selection(), std::make_pair(0, 1));
}

TEST_F(FindTest, markedScope_skipsUnmarkedPages_evenThePageShown)
{
    writePage(kA, "word");
    writePage(kB, "word", 1);
    openPage(kA);
    app.Kensakugo = u"word"_s;
    caretAt(0);
    // Scope 2: kA holds the word and is shown with the caret at 0, but it is unlabelled, so only
    // the labelled kB is visited.
    FindWordThisPage(2);
    EXPECT_EQ(textWindow()->Today(), kB);
}

TEST_F(FindTest, noPageHoldsTheWord_showsTheNotice_andStays)
{
    writePage(kA, "text");
    openPage(kA);
    app.Kensakugo = u"桜"_s;
    // With no page holding the word, one notice quotes it and the page stays.
    FindWordThisPage(0);
    EXPECT_EQ(notices, QStringList{u"「桜」は見つかりませんでした。"_s});
    EXPECT_EQ(textWindow()->Today(), kA);
}

TEST_F(FindTest, emptyWord_doesNothing)
{
    writePage(kA, "text");
    openPage(kA);
    app.Kensakugo.clear();
    // An empty word gives neither a notice nor a page turn.
    FindWordThisPage(0);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(textWindow()->Today(), kA);
}

TEST_F(FindTest, aListBuiltForAnotherWord_isRebuilt)
{
    writePage(kA, "alpha");
    writePage(kB, "beta");
    openPage(kC);
    app.Kensakugo = u"alpha"_s;
    FindWordThisPage(0);
    ASSERT_EQ(textWindow()->Today(), kA);
    app.Kensakugo = u"beta"_s; // changed without going through the dialog
    // alpha's list held only kA, so reaching kB shows that the list was built again for beta.
    FindWordThisPage(0);
    EXPECT_EQ(textWindow()->Today(), kB);
    EXPECT_EQ(selection(), std::make_pair(0, 4));
}

TEST_F(FindTest, findNext_savesTheTypedTextFirst_andSearchesIt)
{
    writePage(kA, "old");
    openPage(kA);
    textWindow()->honbun()->setPlainText(u"new 桜"_s);
    openPage(kB); // the turn saves
    // kB now holds unsaved text whose only "桜" lies before caret 2. The call must first write kB
    // to disk, as the file check below shows, and then wrap to kA, whose saved text holds "桜".
    textWindow()->honbun()->setPlainText(u"桜 typed"_s);
    app.Kensakugo = u"桜"_s;
    caretAt(2);
    FindWordThisPage(0);
    EXPECT_EQ(textWindow()->Today(), kA);
    QFile f(pageFile(kB));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("桜 typed"));
}

TEST_F(FindTest, findAll_opensAResultWindowWithOneRowPerOccurrence_andMarks)
{
    writePage(kA, "aaaa");
    writePage(kB, "b");
    openPage(kB);
    app.Kensakugo = u"aa"_s;
    textWindow()->diary().findChoice().markFound = true;
    // Find all with markFound set: "aa" in "aaaa" gives non-overlapping hits at positions 1 and 3,
    // so there are two rows, and the second row's column 4 reads 3.
    FindItiran();
    List *result = resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle(), u"検索結果 : aa"_s);
    EXPECT_EQ(windowKind(result), WindowKind::FindResult);
    ASSERT_EQ(result->itiran->topLevelItemCount(), 2);
    EXPECT_EQ(result->itiran->topLevelItem(1)->text(4), u"3"_s);
    EXPECT_EQ(result->itiran->topLevelItem(0)->text(0), u" ■  "_s);
    EXPECT_EQ(result->itiran->topLevelItem(0)->checkState(0), Qt::Checked);
    // "-" stands for no row chosen yet. Only kA, which held hits, gets a label, and the page shown
    // stays kB.
    EXPECT_EQ(result->STCount->text(), u"- / 2"_s);
    EXPECT_NE(GetFileLabel(pageFile(kA)), 0);
    EXPECT_EQ(GetFileLabel(pageFile(kB)), 0);
    EXPECT_EQ(textWindow()->Today(), kB);

    // The window keeps its own word: a row selects the occurrence of "aa"
    // even after the find word changed.
    app.Kensakugo = u"a"_s;
    result->itiran->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(textWindow()->Today(), kA);
    // (2, 2) is the hit at position 3, counted from one, with the length of "aa"; the counter then
    // shows the chosen row.
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    EXPECT_EQ(result->STCount->text(), u"2 / 2"_s);
}

TEST_F(FindTest, findAll_resultIsAContentsListOfTheFindKind)
{
    writePage(kA, "xx cat");
    writePage(kB, "cat");
    writePage(kC, "dog");
    openPage(kC);
    // app.LM* give the result window's geometry; closing writes the moved geometry back to them,
    // as checked at the end.
    app.LMX = 120;
    app.LMY = 140;
    app.LMW = 450;
    app.LMH = 300;
    app.Kensakugo = u"cat"_s;
    FindItiran();
    List *result = resultWindow();
    ASSERT_NE(result, nullptr);
    // The window must be active before key clicks can reach the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(result));
    QTreeWidget *list = result->itiran;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(result->geometry(), QRect(120, 140, 450, 300));
    // The count stands at the top right, above the list.
    EXPECT_LT(result->STCount->geometry().bottom(), list->geometry().top());
    EXPECT_GT(result->STCount->geometry().center().x(), result->width() / 2);
    EXPECT_EQ(result->STCount->text(), u"- / 2"_s);
    EXPECT_EQ(list->columnWidth(0), 20);
    EXPECT_EQ(list->header()->sectionViewportPosition(5), 139);

    // Right arrow chooses the last row, Left arrow the first: the page
    // opens with the hit selected.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(textWindow()->Today(), kB);
    // Right picks kB's "cat" at index 0; Left picks kA's second word at index 3, the first row.
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(textWindow()->Today(), kA);
    EXPECT_EQ(selection(), std::make_pair(3, 3));
    EXPECT_EQ(result->STCount->text(), u"1 / 2"_s);

    // Return brings the diary window forward.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitForWindowActive(textWindow()));

    // Moved and closed, it leaves its place to the next contents window.
    result->setGeometry(200, 210, 480, 330);
    result->close();
    EXPECT_EQ(QRect(app.LMX, app.LMY, app.LMW, app.LMH), QRect(200, 210, 480, 330));
}

TEST_F(FindTest, findAll_aRowsCheckBoxStoresThePagesMarkAndShowsIt)
{
    writePage(kA, "cat cat");
    openPage(kC);
    app.Kensakugo = u"cat"_s;
    FindItiran();
    List *result = resultWindow();
    ASSERT_NE(result, nullptr);
    QTreeWidget *list = result->itiran;
    // "cat cat" gives two rows for kA; the page is unlabelled, so the row starts unchecked.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem *row = list->topLevelItem(0);
    ASSERT_EQ(row->checkState(0), Qt::Unchecked);
    // An empty file named for kA's month is made in Data/List; the test expects checking a row of
    // that month to remove it.
    const QDir lists(QDir(home.dataRoot()).filePath(u"Data/List"_s));
    QDir().mkpath(lists.path());
    QFile cache(lists.filePath(u"202401"_s));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();

    // The click point comes from the list's own style, which lays out the check indicator in
    // column 0 of the row, so the click lands on the box whatever the style.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    const QRect cell = list->visualItemRect(row);
    option.rect = QRect(0, cell.top(), list->columnWidth(0), cell.height());
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    // Checking labels the page 1; unchecking sets the label back to 0.
    EXPECT_EQ(GetFileLabel(pageFile(kA)), 1);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_FALSE(cache.exists());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(GetFileLabel(pageFile(kA)), 0);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
}

TEST_F(FindTest, dialog_opensAtItsStoredContentPlace_andStoresItBack)
{
    writePage(kA, "a");
    openPage(kA);
    app.FNX = 130;
    app.FNY = 150;
    // app.FNX/FNY place the dialog's top-left, and closeFindDialog writes the moved position back
    // to them.
    showFindDialog();
    FindIn *d = FindIn::existing();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_EQ(d->geometry().topLeft(), QPoint(130, 150));
    EXPECT_EQ(d->size(), d->sizeHint());
    d->setGeometry(QRect(QPoint(300, 310), d->geometry().size()));
    closeFindDialog();
    EXPECT_EQ(app.FNX, 300);
    EXPECT_EQ(app.FNY, 310);
}

TEST_F(FindTest, dialog_opensFromTheStoredSettings_andStoresThemBack)
{
    writePage(kA, "");
    openPage(kA);
    app.Kensakugo = u"abc"_s;
    // Scope 1 is stored but the page body is empty, so the this-page button is disabled and the
    // all-pages button is checked instead.
    textWindow()->diary().findChoice().scope = 1; // this page, but the body is empty
    FindIn *d = FindIn::instance();
    EXPECT_EQ(d->windowTitle(), u"検索"_s);
    EXPECT_TRUE(d->APRbtn->isChecked());
    EXPECT_FALSE(d->TPRbtn->isEnabled());
    // The word comes in selected, so typing replaces it.
    EXPECT_EQ(d->Word->selectedText(), u"abc"_s);
    EXPECT_TRUE(d->HiddenFindButton->isEnabled());
    EXPECT_FALSE(d->TikanWord->isVisibleTo(d));
    d->Word->clear();
    // HiddenFindButton is enabled only while Word holds text, and TikanWord is not shown.
    EXPECT_FALSE(d->HiddenFindButton->isEnabled());
    d->MPRbtn->setChecked(true);
    d->SlipCB->setChecked(true);
    // Closing stores the emptied word, scope 2 from MPRbtn and markFound from SlipCB.
    closeFindDialog();
    EXPECT_EQ(FindIn::existing(), nullptr);
    EXPECT_TRUE(app.Kensakugo.isEmpty());
    EXPECT_EQ(textWindow()->diary().findChoice().scope, 2);
    EXPECT_TRUE(textWindow()->diary().findChoice().markFound);
}

TEST_F(FindTest, scopeButtons_showTheirWholeCaptionsSideBySide)
{
    writePage(kA, "x");
    openPage(kA);
    FindIn *d = FindIn::instance();
    int right = -1;
    for (QRadioButton *r : {d->APRbtn, d->MPRbtn, d->TPRbtn}) {
        // Each button is at least as wide as its size hint and starts to the right of the previous
        // one's right edge, so no caption is cut or overlapped.
        EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
        EXPECT_GT(r->x(), right) << r->text().toStdString();
        right = r->geometry().right();
    }
    // Inside their group box, which stays inside the dialog.
    QWidget *group = d->MPRbtn->parentWidget();
    EXPECT_LT(right, group->width());
    EXPECT_LE(group->geometry().right(), group->parentWidget()->width());
}

TEST_F(FindTest, returnInTheDialog_findsNextWhereverTheFocusStands)
{
    writePage(kA, "abcabc");
    openPage(kA);
    caretAt(0);
    app.Kensakugo = u"bc"_s;
    textWindow()->diary().findChoice().scope = 1;
    showFindDialog();
    FindIn *d = FindIn::existing();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->TPRbtn->isChecked());

    // Return in Word runs find next: "bc" from caret 0 selects (1, 2).
    QTest::keyClick(d->Word, Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    // A scope button or the mark option holding the focus: Return still
    // runs find next, once.
    d->TPRbtn->setFocus();
    QTest::keyClick(d->TPRbtn, Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(4, 2));
    d->SlipCB->setFocus();
    // Enter on the check box finds nothing later, leaves (4, 2) and sets the end-of-page status,
    // and it does not toggle the box.
    QTest::keyClick(d->SlipCB, Qt::Key_Enter);
    EXPECT_EQ(selection(), std::make_pair(4, 2));
    EXPECT_EQ(textWindow()->statusLine(), u"ページ末尾まで検索しました。"_s);
    EXPECT_FALSE(d->SlipCB->isChecked());

    // With the word field empty Return does nothing.
    caretAt(0);
    d->Word->clear();
    // With Word emptied, Return neither moves the caret nor closes the dialog.
    QTest::keyClick(d->Word, Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    EXPECT_EQ(FindIn::existing(), d);
}

// Tab walks only over controls the user can see: the default button that
// lies beyond the window's edge and the replace controls never take the
// keyboard, so Space cannot press something unseen.
TEST_F(FindTest, tabInTheDialog_visitsOnlyControlsThatCanBeSeen)
{
    writePage(kA, "abcabc");
    openPage(kA);
    caretAt(0);
    app.Kensakugo = u"bc"_s;
    showFindDialog();
    FindIn *d = FindIn::existing();
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    ASSERT_EQ(QApplication::focusWidget(), d->Word);

    // Keys go to the window handle, so they reach whichever widget holds the focus.
    QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, d->Word);
    // Space on the first Tab stop must not run a find, so the caret stays at (0, 0); if that stop
    // is a check box, Space toggled it, and it is reset.
    QTest::keyClick(d->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    if (auto *option = qobject_cast<QCheckBox *>(first))
        option->setChecked(false);

    QList<QWidget *> visited{d->Word};
    // The loop is bounded at 20 steps, so a Tab cycle that never returns to Word fails instead of
    // hanging.
    for (int i = 0; i < 20 && QApplication::focusWidget() != d->Word; ++i) {
        QWidget *now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        visited << now;
        QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), d->Word) << "Tab comes round to the word";
    for (QWidget *w : std::as_const(visited)) {
        // Each visited widget is mapped into dialog coordinates and must lie wholly inside the
        // dialog's rect.
        const QRect inWindow(w->mapTo(d, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_FALSE(w->visibleRegion().isEmpty()) << w->objectName().toStdString();
        EXPECT_TRUE(d->rect().contains(inWindow)) << w->objectName().toStdString();
    }
    for (QWidget *hidden :
         {static_cast<QWidget *>(d->HiddenFindButton), static_cast<QWidget *>(d->TikanWord)})
        EXPECT_FALSE(visited.contains(hidden)) << hidden->objectName().toStdString();
}

TEST_F(FindTest, escapeInTheWordField_closesTheDialogAndKeepsTheWord)
{
    writePage(kA, "");
    openPage(kA);
    FindIn *d = FindIn::instance();
    d->show();
    d->Word->setFocus();
    d->Word->setText(u"xyz"_s);
    // Escape closes and deletes the dialog and keeps the typed word in app.Kensakugo.
    QTest::keyClick(d->Word, Qt::Key_Escape);
    EXPECT_EQ(FindIn::existing(), nullptr);
    EXPECT_EQ(app.Kensakugo, u"xyz"_s);
}

TEST_F(FindTest, replaceSelection_putsTheReplacementInAndFindsOn)
{
    writePage(kA, "cat dog cat");
    openPage(kA);
    app.Kensakugo = u"cat"_s;
    app.Tikango = u"cow"_s;
    textWindow()->diary().findChoice().scope = 1;
    caretAt(0);
    FindWordThisPage(1);
    // From caret 0 the find selects the first "cat"; TikanWord puts in "cow" and finds on to the
    // next "cat" at 8, which is unchanged because both words have the same length.
    TikanWord();
    EXPECT_EQ(textWindow()->honbun()->toPlainText(), u"cow dog cat"_s);
    EXPECT_EQ(selection(), std::make_pair(8, 3));
}
