/*
 * Drives the replace-all command ZentikanItiran and the selection replace TikanWord through a
 * wired program against a temporary diary folder. It then checks the folder's files byte for byte
 * with their labels, the result window's rows and title, the month caches and the page left on
 * screen. The fixture writes four dated pages and a file named notes, creates empty files 202401,
 * 202402 and 202403 in the list folder, and shows kD. It routes each modal OKDialog through a hook
 * that records its text and presses OK or Cancel. Case tables cover each scope, a word or an empty
 * replacement, and marking off and on. The remaining tests cover cancelling, a quit signal, typed
 * text, failed saves and oversized pages.
 */
#include "app/app.h"
#include "app/controls.h"
#include "app/long_text_edit.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "app/wait_dialog.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/large_page.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "find/find_service.h"
#include "find/replace_service.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"
#include "platform/quit_signals.h"
#include "program/wiring.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <csignal>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The four pages fall in the three months whose cache files SetUp creates, and kD is also pinned
// as today.
const Date kA = Date::fromYmd(2024, 1, 10); // "cat and cat", no mark
const Date kB = Date::fromYmd(2024, 2, 10); // "cat", marked
const Date kC = Date::fromYmd(2024, 3, 1);  // "dog", marked: no occurrence
const Date kD = Date::fromYmd(2024, 3, 5);  // "a cat", no mark: the page shown

// One file of the diary folder as the test sees it.
struct Entry
{
    // Raw file contents; a label of 0 in an expectation means writePage never set one.
    QByteArray bytes;
    int label = 0;
    // Defaulted equality lets a whole Snapshot map be compared in one EXPECT_EQ, so a changed
    // byte, a changed label, a deleted file or an extra file each fails it.
    bool operator==(const Entry &) const = default;
};
using Snapshot = std::map<QString, Entry>;

// One row of a replace-all's window.
struct Row
{
    // Built from columns 1 to 3 of a row, read as year, month and day.
    Date date;
    // True when column 0's check state is Qt::Checked.
    bool checked;
    // The text before and after the replacement, read from column 4's data roles rather than its
    // shown text.
    QString before;
    QString after;
};

class ReplaceAllTest : public ::testing::Test
{
protected:
    // Clock is pinned before wiring and unpinned in TearDown, so each test starts with kD as
    // today.
    void SetUp() override
    {
        Clock::pinToday(kD);
        app.TWP = u"ze0"_s;
        app.TWW = 481;
        app.TWH = 403;
        wireProgram();
        writePage(kA, "cat and cat");
        writePage(kB, "cat", 1);
        writePage(kC, "dog", 2);
        writePage(kD, "a cat");
        // Not named by a date; every expectation keeps it as "cat" with no label, so the commands
        // must leave it alone.
        writeRaw(u"notes"_s, "cat");
        // Empty month caches; a test reads which of them are gone to learn which months had a page
        // saved.
        QDir().mkpath(listFolder());
        for (const QString &month : {u"202401"_s, u"202402"_s, u"202403"_s}) {
            QFile cache(QDir(listFolder()).filePath(month));
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        }
        // Each test checks that the window ends back on kD.
        textWindow()->turnTo(kD);
        app.Kensakugo = u"cat"_s;
        asked.clear();
        answerOk = true;
        // Every modal box, notices included, comes here: it records the box's text and whether
        // Cancel is visible, then presses OK or Cancel by answerOk. Tests that expect notices
        // install their own hook that tells the question apart by its visible Cancel.
        OKDialog::setModalHook([this](OKDialog &box) {
            asked << box.QField->text();
            questionHadCancel = box.CancelCaption->isVisibleTo(&box);
            press(answerOk ? box.OKCaption : box.CancelCaption);
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it is cleared before the fixture goes and cannot be called on
        // a destroyed object.
        OKDialog::setModalHook(nullptr);
        // Windows and the menu are deleted so none of them outlives the test into the next one.
        deleteTopLevelWindows();
        delete Menu::instance();
        Clock::unpin();
    }

    QString diaryFolder() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    QString listFolder() const { return QDir(home.dataRoot()).filePath(u"Data/List"_s); }
    // Page files are named by GetDate8Keta; kA's file is "20240110" in the expectations.
    QString pageFile(const Date &d) const { return diaryFolder() + u'/' + GetDate8Keta(d); }
    // An ASSERT failing here only leaves this helper, not the calling test.
    void writeRaw(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(diaryFolder());
        QFile f(diaryFolder() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A label of 0 sets nothing, so the file keeps whatever label it reads back as.
    void writePage(const Date &d, const QByteArray &bytes, int label = 0)
    {
        writeRaw(GetDate8Keta(d), bytes);
        if (label)
            SetFileLabel(pageFile(d), label);
    }
    // Only files are listed, so a folder with a page's name never shows up. EXPECT is used because
    // ASSERT cannot appear in a function returning a value.
    Snapshot snapshot() const
    {
        Snapshot files;
        for (const QString &name : QDir(diaryFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
            const QString path = diaryFolder() + u'/' + name;
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[name] = {f.readAll(), GetFileLabel(path)};
        }
        return files;
    }
    QStringList caches() const { return QDir(listFolder()).entryList(QDir::Files); }
    // Only List windows of kind ReplaceResult count. A confirmed run should leave exactly one, and
    // a cancelled or stopped run none.
    static QList<List *> resultWindows()
    {
        QList<List *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<List *>(w); l && l->kind() == WindowKind::ReplaceResult)
                found << l;
        return found;
    }
    // For each row it also checks that the shown text of column 4 is before, an arrow, then after,
    // so the stored roles and the visible text agree.
    static std::vector<Row> rowsOf(const List *window)
    {
        std::vector<Row> rows;
        for (int i = 0; i < window->itiran->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = window->itiran->topLevelItem(i);
            rows.push_back(
                {Date::fromYmd(item->text(1).toInt(), item->text(2).toInt(), item->text(3).toInt()),
                 item->checkState(0) == Qt::Checked, item->data(4, kReplacedBeforeRole).toString(),
                 item->data(4, kReplacedAfterRole).toString()});
            EXPECT_EQ(item->text(4), rows.back().before + u" → "_s + rows.back().after);
        }
        return rows;
    }
    // Returns start and length; "cat" selected at offset 8 of "dog and cat" gives {8, 3}.
    static std::pair<int, int> selection()
    {
        const QTextCursor c = textWindow()->honbun()->textCursor();
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

    // Declared before app, so the temporary home exists before App is built and outlives it.
    TempHome home;
    App app;
    // One entry per box the fixture's hook answered, in order.
    QStringList asked;
    bool questionHadCancel = false;
    bool answerOk = true;
};

// Lets gtest print a Row when a comparison of rows fails.
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.date.year() << '-' << row.date.month() << '-' << row.date.day()
               << (row.checked ? " [x] " : " [ ] ") << row.before.toStdString() << " → "
               << row.after.toStdString();
}

bool operator==(const Row &a, const Row &b)
{
    return a.date == b.date && a.checked == b.checked && a.before == b.before && a.after == b.after;
}

// scope 0, 1 and 2 index the question phrases in the test and match the case names: all pages,
// this page, marked pages.
struct ReplaceCase
{
    const char *name;
    int scope;
    const char16_t *replacement;
    bool mark;
    // Expected afterwards: the files of the diary folder (a page left out
    // is deleted), the rows of the window and the month caches left.
    Snapshot files;
    std::vector<Row> rows;
    QStringList cachesLeft;
};
// kC holds no "cat", so it is never written and keeps label 2 in every case.
const Entry kCUntouched{"dog", 2};
const Entry kNotes{"cat", 0};

// kA's two occurrences give two rows, replaced one after the other. The second row's texts begin
// partway in: "g and cat" starts six characters before the cat at offset 8 of "dog and cat", while
// " and cat" starts at 0 for the cat at offset 5. Scope 1 writes only kD, leaving 202401 and
// 202402; scope 2 writes only kB, leaving 202401 and 202403.
const ReplaceCase kReplaceCases[] = {
    {"all pages, a word",
     0,
     u"dog",
     false,
     {{u"20240110"_s, {"dog and dog", 0}},
      {u"20240210"_s, {"dog", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a dog", 0}},
      {u"notes"_s, kNotes}},
     {{kA, false, u"cat and cat"_s, u"dog and cat"_s},
      {kA, false, u"g and cat"_s, u"g and dog"_s},
      {kB, true, u"cat"_s, u"dog"_s},
      {kD, false, u"a cat"_s, u"a dog"_s}},
     {}},
    {"all pages, a word, marking",
     0,
     u"dog",
     true,
     {{u"20240110"_s, {"dog and dog", 1}},
      {u"20240210"_s, {"dog", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a dog", 1}},
      {u"notes"_s, kNotes}},
     {{kA, true, u"cat and cat"_s, u"dog and cat"_s},
      {kA, true, u"g and cat"_s, u"g and dog"_s},
      {kB, true, u"cat"_s, u"dog"_s},
      {kD, true, u"a cat"_s, u"a dog"_s}},
     {}},
    {"all pages, deleting: a page left empty goes, its row stays",
     0,
     u"",
     false,
     {{u"20240110"_s, {" and ", 0}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a ", 0}},
      {u"notes"_s, kNotes}},
     {{kA, false, u"cat and cat"_s, u" and cat"_s},
      {kA, false, u" and cat"_s, u" and "_s},
      {kB, false, u"cat"_s, u""_s},
      {kD, false, u"a cat"_s, u"a "_s}},
     {}},
    {"all pages, deleting, marking",
     0,
     u"",
     true,
     {{u"20240110"_s, {" and ", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a ", 1}},
      {u"notes"_s, kNotes}},
     {{kA, true, u"cat and cat"_s, u" and cat"_s},
      {kA, true, u" and cat"_s, u" and "_s},
      {kB, false, u"cat"_s, u""_s},
      {kD, true, u"a cat"_s, u"a "_s}},
     {}},
    {"this page, a word",
     1,
     u"dog",
     false,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"cat", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a dog", 0}},
      {u"notes"_s, kNotes}},
     {{kD, false, u"a cat"_s, u"a dog"_s}},
     {u"202401"_s, u"202402"_s}},
    {"this page, a word, marking",
     1,
     u"dog",
     true,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"cat", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a dog", 1}},
      {u"notes"_s, kNotes}},
     {{kD, true, u"a cat"_s, u"a dog"_s}},
     {u"202401"_s, u"202402"_s}},
    {"this page, deleting",
     1,
     u"",
     false,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"cat", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a ", 0}},
      {u"notes"_s, kNotes}},
     {{kD, false, u"a cat"_s, u"a "_s}},
     {u"202401"_s, u"202402"_s}},
    {"this page, deleting, marking",
     1,
     u"",
     true,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"cat", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a ", 1}},
      {u"notes"_s, kNotes}},
     {{kD, true, u"a cat"_s, u"a "_s}},
     {u"202401"_s, u"202402"_s}},
    {"marked pages, a word",
     2,
     u"dog",
     false,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"dog", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a cat", 0}},
      {u"notes"_s, kNotes}},
     {{kB, true, u"cat"_s, u"dog"_s}},
     {u"202401"_s, u"202403"_s}},
    {"marked pages, a word, marking",
     2,
     u"dog",
     true,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240210"_s, {"dog", 1}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a cat", 0}},
      {u"notes"_s, kNotes}},
     {{kB, true, u"cat"_s, u"dog"_s}},
     {u"202401"_s, u"202403"_s}},
    {"marked pages, deleting",
     2,
     u"",
     false,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a cat", 0}},
      {u"notes"_s, kNotes}},
     {{kB, false, u"cat"_s, u""_s}},
     {u"202401"_s, u"202403"_s}},
    {"marked pages, deleting, marking",
     2,
     u"",
     true,
     {{u"20240110"_s, {"cat and cat", 0}},
      {u"20240301"_s, kCUntouched},
      {u"20240305"_s, {"a cat", 0}},
      {u"notes"_s, kNotes}},
     {{kB, false, u"cat"_s, u""_s}},
     {u"202401"_s, u"202403"_s}},
};

// gtest prints a case by its name in failure messages.
void PrintTo(const ReplaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReplaceAllScopes : public ReplaceAllTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

} // namespace

// Every scope, with a replacement and with an empty one (which deletes),
// with the mark option off and on: the files' bytes and marks, the rows,
// the title, the caches and the page shown at the end.
TEST_P(ReplaceAllScopes, replacesEveryOccurrenceOfTheScope_pageByPage_andListsEachReplacement)
{
    // Indexed by c.scope, so scopes run 0 to 2.
    const QString phrases[] = {u"すべてのページの"_s, u"このページの"_s, u"チェックのあるページの"_s};
    const ReplaceCase &c = GetParam();
    {
        const QString replacement = QString::fromUtf16(c.replacement);
        app.Tikango = replacement;
        TextWindow *w = textWindow();
        w->diary().findChoice() = FindChoice{c.scope, c.mark};
        // A stale page list is planted so the test can check that the run clears it.
        w->diary().findNext().pages = {u"20240110"_s};
        w->diary().findNext().word = u"cat"_s;
        w->diary().findNext().scope = c.scope;

        ZentikanItiran();

        // The single box must be the question, and it must offer Cancel.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(questionHadCancel);
        const QString phrase = phrases[c.scope];
        EXPECT_EQ(asked.first(), replacement.isEmpty()
                                     ? phrase + u"「cat」を削除します。\nよろしいですか。"_s
                                     : phrase + u"\n「cat」を「dog」に置き換えます。\nよろしいですか。"_s);
        EXPECT_EQ(snapshot(), c.files);
        const QList<List *> windows = resultWindows();
        ASSERT_EQ(windows.size(), 1);
        List *result = windows.first();
        EXPECT_TRUE(result->isVisible());
        EXPECT_TRUE(result->itiran->isVisible());
        EXPECT_EQ(result->itiran->columnCount(), 5);
        EXPECT_EQ(result->itiran->columnWidth(0), 42);
        EXPECT_EQ(result->itiran->columnWidth(1), 57);
        EXPECT_EQ(result->itiran->columnWidth(2), 50);
        EXPECT_EQ(rowsOf(result), c.rows);
        // Column 0 holds the mark string on every row when marking is on and is empty otherwise.
        for (int i = 0; i < result->itiran->topLevelItemCount(); ++i)
            EXPECT_EQ(result->itiran->topLevelItem(i)->text(0), c.mark ? u" ■  "_s : QString()) << i;
        // n counts all rows, including kB's when its file was deleted; the deletion cases still
        // show 4.
        const QString n = QString::number(c.rows.size());
        EXPECT_EQ(result->windowTitle(), replacement.isEmpty()
                                             ? u"Replace :「cat」→＜削除＞（"_s + n + u"）"_s
                                             : u"Replace :「cat」→「dog」（"_s + n + u")"_s);
        EXPECT_EQ(result->STCount->text(), u"- / "_s + n);
        // Every page saved through the page session: the month caches of
        // the pages written are gone, and find next lists its pages anew.
        EXPECT_EQ(caches(), c.cachesLeft);
        EXPECT_TRUE(w->diary().findNext().pages.isEmpty());
        // Back on the page shown before, as it is stored now.
        EXPECT_EQ(w->Today(), kD);
        const QByteArray shown =
            c.files.count(u"20240305"_s) ? c.files.at(u"20240305"_s).bytes : QByteArray();
        EXPECT_EQ(w->bodyText().toUtf8(), shown);
        // With marking in scopes 0 and 1, kD gets label 1 and the session must report it.
        EXPECT_EQ(w->session()->Shiori(), c.files.at(u"20240305"_s).label != 0);
        EXPECT_EQ(WaitDialog::existing(), nullptr);
    }
}

// Cases are named case0 to case11 by index; PrintTo shows their names.
INSTANTIATE_TEST_SUITE_P(Table, ReplaceAllScopes, ::testing::ValuesIn(kReplaceCases),
                         [](const ::testing::TestParamInfo<ReplaceCase> &info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(ReplaceAllTest, cancelOrABoxClosedWithoutOk_changesNoByteAndOpensNoWindow)
{
    // Text typed on the page shown is saved before the question, whatever
    // the answer.
    writePage(kD, "a cat"); // as loaded
    QTest::keyClicks(textWindow()->honbun(), u" cat"_s);
    app.Tikango = u"dog"_s;
    // First pass: the fixture's hook presses Cancel. Second pass: a new hook closes the box
    // without pressing either button.
    for (bool closeTheBox : {false, true}) {
        SCOPED_TRACE(closeTheBox ? "closed" : "Cancel");
        answerOk = false;
        if (closeTheBox)
            OKDialog::setModalHook([this](OKDialog &box) {
                asked << box.QField->text();
                box.close();
            });
        const QStringList cachesBefore = caches();
        ZentikanItiran();
        // Both passes expect kD saved with the typed text and nothing else changed.
        Snapshot expected{{u"20240110"_s, {"cat and cat", 0}},
                          {u"20240210"_s, {"cat", 1}},
                          {u"20240301"_s, {"dog", 2}},
                          {u"20240305"_s, {"a cat cat", 0}},
                          {u"notes"_s, {"cat", 0}}};
        EXPECT_EQ(snapshot(), expected);
        EXPECT_TRUE(resultWindows().isEmpty());
        EXPECT_EQ(textWindow()->Today(), kD);
        EXPECT_EQ(textWindow()->bodyText(), u"a cat cat"_s);
        EXPECT_EQ(WaitDialog::existing(), nullptr);
        // Checked only on the second pass: the typed text was already saved in the first pass, so
        // this pass has nothing to write.
        if (closeTheBox) {
            EXPECT_EQ(caches(), cachesBefore);
        }
    }
    // One question per pass.
    EXPECT_EQ(asked.size(), 2);
}

// A quit asked for once the work has begun stops it before the next page:
// no page is changed, no window opens, nothing more is told, and the quit
// is answered once the command has returned.
TEST_F(ReplaceAllTest, quitSignalDuringTheWork_stopsItBeforeTheNextPageAndShowsNothing)
{
    int quits = 0;
    // The handler counts quits in a local, so it is replaced at the end of the test.
    quitOnTerminationSignals([&quits] { ++quits; }, 30);
    OKDialog::setModalHook([this](OKDialog &box) {
        asked << box.QField->text();
        // The signal is raised inside the question, before OK is pressed, so it arrives just as
        // the work is to begin.
        std::raise(SIGTERM);
        press(box.OKCaption);
    });
    app.Tikango = u"dog"_s;
    const Snapshot before = snapshot();
    ZentikanItiran();
    EXPECT_EQ(asked.size(), 1) << "only the question";
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(resultWindows().isEmpty());
    EXPECT_EQ(textWindow()->Today(), kD);
    EXPECT_EQ(textWindow()->bodyText(), u"a cat"_s);
    EXPECT_EQ(WaitDialog::existing(), nullptr);
    // The quit is answered through the event loop: zero until events are processed, then one.
    EXPECT_EQ(quits, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    // Restores a handler that no longer refers to the local quits.
    quitOnTerminationSignals([] {}, 30);
}

TEST_F(ReplaceAllTest, thePageShownWithTypedText_isSavedFirst_andReplacedAsTyped)
{
    // Typing at the caret makes kD "a cat cat", so scope 1 replaces two occurrences and the title
    // counts 2.
    QTest::keyClicks(textWindow()->honbun(), u" cat"_s);
    app.Tikango = u"猫"_s;
    textWindow()->diary().findChoice() = FindChoice{1, false};
    ZentikanItiran();
    Snapshot files = snapshot();
    EXPECT_EQ(files[u"20240305"_s].bytes, u"a 猫 猫"_s.toUtf8());
    EXPECT_EQ(textWindow()->bodyText(), u"a 猫 猫"_s);
    ASSERT_EQ(resultWindows().size(), 1);
    EXPECT_EQ(resultWindows().first()->windowTitle(), u"Replace :「cat」→「猫」（2)"_s);
}

TEST_F(ReplaceAllTest, whenThePageShownCannotBeSaved_nothingIsAskedOrChanged)
{
    const Date unwritten = Date::fromYmd(2024, 3, 20);
    // The date has no file yet.
    textWindow()->turnTo(unwritten);
    const Snapshot before = snapshot();
    // A folder has taken the page's name: its save fails.
    ASSERT_TRUE(QDir().mkpath(pageFile(unwritten)));
    QTest::keyClicks(textWindow()->honbun(), u"cat"_s);
    app.Tikango = u"dog"_s;
    ZentikanItiran();
    // The shown page is saved before the question is asked, so a failed save means no box at all.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(resultWindows().isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(textWindow()->statusLine().contains(u"同じ名前のフォルダかリンクがあります"_s))
        << textWindow()->statusLine().toStdString();
    // The typed text stays in the body.
    EXPECT_EQ(textWindow()->bodyText(), u"cat"_s);
}

TEST_F(ReplaceAllTest, aPageThatCannotBeSaved_staysAsStored_andTheReplacingStopsThere)
{
    app.Tikango = u"dog"_s;
    AtomicFile::SystemCallsGuard guard;
    const auto rename = AtomicFile::systemCalls().rename;
    // Only the rename onto kB's file fails, with EIO. Pages go in date order: kA is saved, kB
    // fails and the run stops there, so kD keeps "a cat".
    AtomicFile::systemCalls().rename = [rename](const char *from, const char *to) {
        if (QByteArray(to).endsWith("20240210")) {
            errno = EIO;
            return -1;
        }
        return rename(from, to);
    };
    QStringList notices;
    // Presses OK on the question, which shows Cancel; any other box is recorded as a notice and
    // hidden.
    OKDialog::setModalHook([&](OKDialog &box) {
        if (box.CancelCaption->isVisibleTo(&box)) {
            press(box.OKCaption);
        } else {
            notices << box.QField->text();
            box.hide();
        }
    });
    ZentikanItiran();
    const Snapshot expected{{u"20240110"_s, {"dog and dog", 0}},
                            {u"20240210"_s, {"cat", 1}},
                            {u"20240301"_s, {"dog", 2}},
                            {u"20240305"_s, {"a cat", 0}},
                            {u"notes"_s, {"cat", 0}}};
    EXPECT_EQ(snapshot(), expected);
    ASSERT_EQ(resultWindows().size(), 1);
    // Only kA's two rows remain; none for kB or the pages after it.
    EXPECT_EQ(rowsOf(resultWindows().first()),
              (std::vector<Row>{{kA, false, u"cat and cat"_s, u"dog and cat"_s},
                                {kA, false, u"g and cat"_s, u"g and dog"_s}}));
    EXPECT_EQ(resultWindows().first()->windowTitle(), u"Replace :「cat」→「dog」（2)"_s);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(
        u"2024年2月10日（土）のページを保存できなかったため、置換をそこで止めました。"_s))
        << notices.first().toStdString();
    EXPECT_EQ(textWindow()->Today(), kD);
    EXPECT_EQ(textWindow()->bodyText(), u"a cat"_s);
}

// More lines than the plain field takes: the page is edited in the large
// page field like any other, and only the word changes. The field takes
// the replaced page in one edit: it never holds a page replaced in part.
TEST_F(ReplaceAllTest, aPageTooLargeForThePlainField_isReplacedInTheLargeField)
{
    QByteArray lines;
    // "cat\r" lands on i = 0, 1000, …, 69000, which is 70 lines. With the leading "cat\r" and the
    // trailing "cat", kB holds 72 occurrences.
    for (int i = 0; i < 70000; ++i)
        lines += i % 1000 == 0 ? "cat\r" : "line\r";
    writePage(kB, "cat\r" + lines + "cat", 1);
    app.Tikango = u"dog"_s;
    QList<qsizetype> catsShown;
    LongTextEdit *large = textWindow()->honbun()->largeField();
    // Records the count of "cat" at each change of the large field.
    QObject::connect(large, &LongTextEdit::textChanged,
                     [&] { catsShown << large->toPlainText().count(u"cat"_s); });
    ZentikanItiran();
    for (const qsizetype cats : catsShown)
        EXPECT_TRUE(cats == 0 || cats == 72) << "a page replaced in part: " << cats << " left";
    // The field did hold the page before it was replaced.
    EXPECT_TRUE(catsShown.contains(72));
    const Snapshot after = snapshot();
    EXPECT_EQ(after.at(u"20240210"_s), (Entry{"dog\r" + QByteArray(lines).replace("cat", "dog") + "dog", 1}));
    EXPECT_EQ(after.at(u"20240110"_s), (Entry{"dog and dog", 0}));
    ASSERT_EQ(resultWindows().size(), 1);
    int rowsOfB = 0;
    for (const Row &row : rowsOf(resultWindows().first()))
        rowsOfB += row.date == kB;
    // One row per occurrence in kB.
    EXPECT_EQ(rowsOfB, 72);
    EXPECT_EQ(textWindow()->Today(), kD);
    // Back on kD, the plain field is shown again.
    EXPECT_FALSE(textWindow()->honbun()->showsLarge());
}

TEST_F(ReplaceAllTest, aPageTooLargeToEdit_isLeftByteForByte_andNamedInANotice)
{
    // More text than the body edits: the page is shown as an excerpt.
    QByteArray huge = "cat\n";
    // Four bytes more than LargePage::kMaxEditChars.
    huge += QByteArray(LargePage::kMaxEditChars, 'x');
    writePage(kB, huge, 1);
    app.Tikango = u"dog"_s;
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        if (box.CancelCaption->isVisibleTo(&box)) {
            press(box.OKCaption);
        } else {
            notices << box.QField->text();
            box.hide();
        }
    });
    ZentikanItiran();
    const Snapshot after = snapshot();
    // kB keeps its bytes and label, while kA is still replaced: the run goes on past this page.
    EXPECT_EQ(after.at(u"20240210"_s), (Entry{huge, 1}));
    EXPECT_EQ(after.at(u"20240110"_s), (Entry{"dog and dog", 0}));
    ASSERT_EQ(resultWindows().size(), 1);
    for (const Row &row : rowsOf(resultWindows().first()))
        EXPECT_NE(row.date, kB);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(u"2024年2月10日（土）"_s)) << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(u"大きすぎるため"_s));
}

// One question is asked and the window opens with 0 rows. No page is written, so all three caches
// remain.
TEST_F(ReplaceAllTest, noOccurrenceInTheScope_opensAnEmptyWindow_andChangesNothing)
{
    app.Kensakugo = u"zebra"_s;
    app.Tikango = u"dog"_s;
    const Snapshot before = snapshot();
    ZentikanItiran();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(resultWindows().size(), 1);
    List *result = resultWindows().first();
    EXPECT_EQ(result->windowTitle(), u"Replace :「zebra」→「dog」（0)"_s);
    EXPECT_EQ(result->STCount->text(), u"- / 0"_s);
    EXPECT_EQ(result->itiran->topLevelItemCount(), 0);
    EXPECT_EQ(caches().size(), 3);
}

// With no word there is no question, no window and no change.
TEST_F(ReplaceAllTest, anEmptyFindWord_doesNothing)
{
    app.Kensakugo.clear();
    app.Tikango = u"dog"_s;
    const Snapshot before = snapshot();
    ZentikanItiran();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(resultWindows().isEmpty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ReplaceAllTest, aRowOpensItsPage_withoutSelectingAnything)
{
    app.Tikango = u"dog"_s;
    ZentikanItiran();
    ASSERT_EQ(resultWindows().size(), 1);
    QTreeWidget *list = resultWindows().first()->itiran;
    // The default run gives kA's two rows, then kB's and kD's.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Row 1 is kA's second occurrence; selecting it turns to kA as stored now.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(textWindow()->Today(), kA);
    EXPECT_EQ(textWindow()->bodyText(), u"dog and dog"_s);
    EXPECT_EQ(selection().second, 0);
}

namespace {

// start and length are passed to showFoundWord; selected is the expected start and length
// afterwards.
struct SelectionCase
{
    const char *name;
    const char16_t *word;
    int start, length;
    const char16_t *body;
    std::pair<int, int> selected;
};

// First case: "cat" at 0 becomes "dog" and the next "cat", at 8, is selected. Second case: nothing
// is selected, so "dog" goes in at caret 4, giving "cat dogand cat", and the next "cat" is found
// at 11. Third case: with an empty word the body and selection stay as they were.
const SelectionCase kSelectionCases[] = {
    {"occurrenceSelected", u"cat", 0, 3, u"dog and cat", {8, 3}},
    {"nothingSelected_insertedAtTheCaret", u"cat", 4, 0, u"cat dogand cat", {11, 3}},
    {"emptyFindWord_nothingHappens", u"", 0, 3, u"cat and cat", {0, 3}},
};

void PrintTo(const SelectionCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReplaceSelection : public ReplaceAllTest, public ::testing::WithParamInterface<SelectionCase>
{
};

} // namespace

// The replacement of the selection: what is selected (or nothing, at the
// caret) gives way to the replacement word, the page is saved by find next's
// rules, and the next occurrence behind it is selected.
TEST_P(ReplaceSelection, putsTheWordInPlace_savesAndFindsOn)
{
    const SelectionCase &c = GetParam();
    textWindow()->turnTo(kA);
    app.Kensakugo = QString::fromUtf16(c.word);
    app.Tikango = u"dog"_s;
    textWindow()->diary().findChoice() = FindChoice{1, false};
    textWindow()->showFoundWord(c.start, c.length);
    TikanWord();
    EXPECT_EQ(textWindow()->bodyText(), QString::fromUtf16(c.body));
    EXPECT_EQ(selection(), c.selected);
    // The stored file must match the body; in the empty-word case that is SetUp's "cat and cat".
    QFile f(pageFile(kA));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf16(c.body));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase> &info) {
                             return std::string(info.param.name);
                         });
