/*
 * Drives the menu commands of the diary window end to end against a temporary home folder. The
 * commands covered are undo and redo against the saved page, text import, clearing and inverting
 * check marks, month items, format settings, text colour, the arrow step, the stock phrase and
 * find word, when backup is enabled, and pages too large to edit or save. SetUp pins today to
 * 2024-03-05. Each test writes page files straight into the Diary folder and opens the window
 * through window() so the menu handlers are registered. It then dispatches items by name and reads
 * back the body, the menu state, the App settings and the bytes on disk. Dialogs are replaced
 * through the modal hook of OKDialog and the open-file, colour and progress hooks of
 * DiaryCommandDialogs; TearDown clears all of these along with the windows and the menu, so no
 * hook or window carries into the next test.
 */
#include "diary/diary_commands.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "app/long_text_edit.h"
#include "diary/diary_shapes.h"
#include "diary/large_page.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "diary/when_go.h"
#include "find/find_service.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/beep.h"
#include "platform/file_label.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class DiaryCommands : public ::testing::Test
{
protected:
    // The settings are given before any window is built. The Diary folder is made up front so
    // writePage can create files in it straight away.
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWP = u"ze0"_s;
        app.TSZ = 12;
        app.TSN = u"NNOTN"_s;
        QDir().mkpath(diary());
    }
    void TearDown() override
    {
        // Every hook is reset to empty, so a later test gets the real dialogs unless it sets its
        // own. The windows are deleted only if they exist, and the clock is unpinned last.
        OKDialog::setModalHook(nullptr);
        DiaryCommandDialogs::setOpenFile({});
        DiaryCommandDialogs::setPickColour({});
        DiaryCommandDialogs::setProgress({});
        if (WhenGo::exists())
            delete WhenGo::instance();
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        Clock::unpin();
    }

    // The diary window with its handlers, in front.
    TextWindow *window()
    {
        TextWindow *w = textWindow();
        // Tests call window() before choose(), so the handlers are in place before the first
        // dispatch.
        registerDiaryMenuHandlers(w);
        return w;
    }
    void choose(QStringView name, int index = -1)
    {
        // A negative index finds the item by name alone; a non-negative one picks among items that
        // share the name, such as the MSize entries or clones from installClone. ASSERT_TRUE in a
        // void helper returns from the helper only, so the calling test carries on.
        QAction *item = index < 0 ? menu()->item(name) : menu()->item(name, index);
        ASSERT_TRUE(item);
        menu()->dispatch(item, textWindow());
    }
    bool enabled(QStringView name, int index = -1)
    {
        // updateEnabled runs first so the answer reflects the present state of the window; a
        // missing item counts as disabled.
        menu()->updateEnabled(textWindow());
        QAction *item = index < 0 ? menu()->item(name) : menu()->item(name, index);
        return item && item->isEnabled();
    }
    QString body() const { return textWindow()->honbun()->toPlainText(); }
    // Inserts at the body's caret; the tests treat this as typing that the next save or undo acts
    // on.
    static void type(const QString &text) { textWindow()->honbun()->insertPlainText(text); }

    QString diary() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    QString pageFile(const Date &d) const { return QDir(diary()).filePath(GetDate8Keta(d)); }
    // A label of 0 leaves the file unlabelled; any other value is set with SetFileLabel after the
    // bytes are written.
    void writePage(const Date &d, const QByteArray &text, int label = 0)
    {
        QFile f(pageFile(d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        if (label)
            SetFileLabel(pageFile(d), label);
    }
    QByteArray readPage(const Date &d) const
    {
        QFile f(pageFile(d));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString undoCaption() const { return menu()->item(u"EditUndo")->text(); }

    TempHome home;
    App app;
    // Matches the day pinned in SetUp, so it is the page the window opens on.
    const Date march5 = Date::fromYmd(2024, 3, 5);
    const Date march4 = Date::fromYmd(2024, 3, 4);
};

TEST_F(DiaryCommands, undoShowsTheSavedPageAndRedoBringsTheTypingBackAndSavesIt)
{
    writePage(march5, "saved");
    window();
    type(u" typed"_s);
    // The first undo goes back to the saved text and switches the caption to its redo form while
    // save stays enabled. The second undo redoes the typing and also writes it to disk.
    choose(u"EditUndo");
    EXPECT_EQ(body(), u"saved"_s);
    EXPECT_EQ(undoCaption(), u"やり直し"_s);
    EXPECT_TRUE(enabled(u"MNKaki"));
    choose(u"EditUndo");
    EXPECT_EQ(body(), u"saved typed"_s);
    EXPECT_EQ(undoCaption(), u"取り消し"_s);
    EXPECT_EQ(readPage(march5), "saved typed");
}

TEST_F(DiaryCommands, undoOnADayWithoutPageEmptiesTheBody)
{
    window();
    type(u"draft"_s);
    // With no page file for today, undo empties the body and writes nothing.
    choose(u"EditUndo");
    EXPECT_TRUE(body().isEmpty());
    EXPECT_EQ(readPage(march5), "<none>");
}

TEST_F(DiaryCommands, turningThePageForgetsTheUndoSoRedoNeverWritesIntoAnotherDay)
{
    writePage(march5, "fifth");
    writePage(march4, "fourth");
    TextWindow *w = window();
    type(u" more"_s);
    choose(u"EditUndo");
    ASSERT_EQ(undoCaption(), u"やり直し"_s);
    // turnTo clears the pending redo, so the caption returns to its undo form and the fifth's
    // typing can never be redone into the fourth's file.
    w->turnTo(march4);
    EXPECT_EQ(undoCaption(), u"取り消し"_s);
    // Choosing the item now undoes on the fourth; it never redoes the
    // fifth's typing here.
    choose(u"EditUndo");
    EXPECT_EQ(body(), u"fourth"_s);
    choose(u"EditUndo");
    EXPECT_EQ(readPage(march4), "fourth");
    EXPECT_EQ(readPage(march5), "fifth");
}

TEST_F(DiaryCommands, importOfBadFilesChangesNeitherBodyNorPage)
{
    // Leaves no page file for today, so any file that appears later could only come from the
    // import.
    writePage(march5, "");
    QFile::remove(pageFile(march5));
    window();
    QTemporaryDir dir;
    const QString binary = dir.filePath(u"picture.txt"_s);
    const QString sjis = dir.filePath(u"old.txt"_s);
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The explicit length of 16 keeps the embedded zero bytes, which a plain C string would cut
    // off.
    b.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    b.close();
    QFile s(sjis);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("\x93\xFA\x8B\x4C");
    s.close();
    // A pipe used to hold the program for ever on its open.
    const QString pipe = dir.filePath(u"pipe.txt"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Five failing sources in turn: binary data, the bytes in sjis, a missing file, a FIFO and a
    // folder. Each must leave the body empty and TxtC false, and must put a message in the status
    // line.
    for (const QString &path : {binary, sjis, dir.filePath(u"missing.txt"_s), pipe, dir.path()}) {
        DiaryCommandDialogs::setOpenFile([path](QWidget *) { return path; });
        choose(u"MinText");
        EXPECT_TRUE(body().isEmpty()) << path.toStdString();
        EXPECT_FALSE(textWindow()->session()->TxtC());
        EXPECT_FALSE(textWindow()->statusLine().isEmpty());
    }
    // None of the failed imports reaches disk.
    EXPECT_EQ(readPage(march5), "<none>");
}

TEST_F(DiaryCommands, importedTextBecomesTheBodyAndWaitsForTheNextSave)
{
    window();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"note.txt"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CRLF in the file becomes a single newline in the body.
    f.write("\xE6\x99\xB4\xE3\x82\x8C\r\nline two");
    f.close();
    ASSERT_TRUE(enabled(u"MinText"));
    DiaryCommandDialogs::setOpenFile([path](QWidget *) { return path; });
    choose(u"MinText");
    EXPECT_EQ(body(), u"晴れ\nline two"_s);
    // The caret ends after the imported text with no selection.
    const QTextCursor caret = textWindow()->honbun()->textCursor();
    EXPECT_EQ(caret.position(), body().size());
    EXPECT_FALSE(caret.hasSelection());
    // Import changes only the body; the page is written on the next save through MNKaki.
    EXPECT_EQ(readPage(march5), "<none>");
    EXPECT_TRUE(enabled(u"MNKaki"));
    choose(u"MNKaki");
    // Pages keep CR line ends on disk.
    EXPECT_EQ(readPage(march5), QByteArray("\xE6\x99\xB4\xE3\x82\x8C\rline two"));
    // Once saved, MNKaki greys. MinText, enabled on the empty page before the import, is also
    // disabled now that the page holds text.
    EXPECT_FALSE(enabled(u"MNKaki"));
    EXPECT_FALSE(enabled(u"MinText"));
}

// The import's file dialog opens in the home folder, as the export's and
// the backup's do, wherever the program was started from.
TEST_F(DiaryCommands, importDialog_opensInTheHomeFolder)
{
    window();
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    // The working folder is moved elsewhere, so a dialog that opened in the current folder would
    // not match the home folder.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QString shownFolder;
    QTimer watch;
    // The timer fires inside the modal loop of the dialog. It records the folder of the active
    // file dialog and rejects it, which lets choose() return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    watch.start(10);
    choose(u"MinText");
    watch.stop();
    // Restored so that later tests start in the original working folder.
    QDir::setCurrent(started);
    EXPECT_EQ(shownFolder, QDir::homePath()) << shownFolder.toStdString();
    EXPECT_TRUE(body().isEmpty());
}

TEST_F(DiaryCommands, clearingEveryMarkAsksCountsAndReloadsTheTick)
{
    writePage(march5, "shown", 1);
    writePage(march4, "other", 1);
    writePage(Date::fromYmd(2024, 3, 1), "plain");
    // Neither a folder named like a page nor an unlabelled page must be counted; only the two
    // labelled pages are.
    QDir(diary()).mkdir(u"20240302"_s);
    if (GetFileLabel(pageFile(march4)) != 1)
        GTEST_SKIP() << "this file system stores no labels";
    TextWindow *w = window();
    // The shown page carries label 1, so its session reports the mark.
    ASSERT_TRUE(w->session()->Shiori());

    QStringList messages;
    // The hook answers OK to both boxes, first the confirmation and then the count.
    OKDialog::setModalHook([&](OKDialog &box) {
        messages.append(box.QField->text());
        press(box.OKCaption);
    });
    int steps = 0;
    // Only the second of the three progress callbacks is counted; it runs once per cleared page,
    // which is 2 here.
    DiaryCommandDialogs::setProgress({[](int) {}, [&](int) { ++steps; }, [] {}});
    choose(u"MSHazusu");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0), u"すべてのチェックマークをはずします。"_s);
    EXPECT_EQ(messages.at(1), u"2 個のチェックマークをはずしました。"_s);
    EXPECT_EQ(steps, 2);
    // The shown page's mark is taken again after the clearing, so Shiori turns false.
    EXPECT_FALSE(w->session()->Shiori());
    EXPECT_EQ(GetFileLabel(pageFile(march4)), 0);
}

TEST_F(DiaryCommands, cancellingTheInvertChangesNoMarkButTheTypingIsSaved)
{
    writePage(march5, "shown", 1);
    writePage(march4, "other");
    if (GetFileLabel(pageFile(march5)) != 1)
        GTEST_SKIP() << "this file system stores no labels";
    window();
    type(u"!"_s);
    // Cancel at the confirmation: the typing is still saved first, but no label changes.
    OKDialog::setModalHook([&](OKDialog &box) { press(box.CancelCaption); });
    choose(u"MSHanten");
    EXPECT_EQ(readPage(march5), "shown!");
    EXPECT_EQ(GetFileLabel(pageFile(march5)), 1);
    EXPECT_EQ(GetFileLabel(pageFile(march4)), 0);

    QString notice;
    OKDialog::setModalHook([&](OKDialog &box) {
        notice = box.QField->text();
        press(box.OKCaption);
    });
    // With OK the marks are swapped: the marked fifth loses its mark and the fourth gains one,
    // which gives one removed and one added.
    choose(u"MSHanten");
    EXPECT_EQ(notice, u"1 枚はずして、\n1 枚はさみました。"_s);
    EXPECT_EQ(GetFileLabel(pageFile(march4)), 1);
}

TEST_F(DiaryCommands, aMonthItemSavesTheTypingAndOpensTheFirstOfTheMonth)
{
    // Today is pinned to the last day of March, showing that a month item still lands on the
    // first.
    Clock::pinToday(Date::fromYmd(2024, 3, 31));
    window();
    type(u"last day"_s);
    // Each clone is another MGoM item, and the command reads its caption. A year/month caption
    // goes to the first of that month and a bare year to January 1.
    QAction *feb = menu()->installClone(u"MGoM");
    feb->setText(u"2005/2"_s);
    choose(u"MGoM", menu()->indexOf(feb));
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2005, 2, 1));
    EXPECT_EQ(readPage(Date::fromYmd(2024, 3, 31)), "last day");
    QAction *year = menu()->installClone(u"MGoM");
    year->setText(u"2004"_s);
    choose(u"MGoM", menu()->indexOf(year));
    EXPECT_EQ(textWindow()->Today(), Date::fromYmd(2004, 1, 1));
}

TEST_F(DiaryCommands, formatCommandsChangeTheBodySettingsAndTheirChecks)
{
    window();
    // MSize index 1 sets the size to 8 and checks itself. Choosing index 0 afterwards leaves both
    // the size and the check as they were.
    choose(u"MSize", 1);
    EXPECT_EQ(app.TSZ, 8);
    EXPECT_TRUE(menu()->item(u"MSize", 1)->isChecked());
    choose(u"MSize", 0);
    EXPECT_EQ(app.TSZ, 8);
    EXPECT_TRUE(menu()->item(u"MSize", 1)->isChecked());

    // MStyle index 1 toggles TIT and unchecks MDefort; toggling it back leaves nothing to save.
    choose(u"MStyle", 1);
    EXPECT_TRUE(app.TIT);
    EXPECT_FALSE(menu()->item(u"MDefort")->isChecked());
    choose(u"MStyle", 1);
    EXPECT_FALSE(app.TIT);
    EXPECT_FALSE(enabled(u"MNKaki"));

    app.TBL = true;
    // MDefort clears TBL, checks itself and enables save.
    choose(u"MDefort");
    EXPECT_FALSE(app.TBL);
    EXPECT_TRUE(menu()->item(u"MDefort")->isChecked());
    EXPECT_TRUE(enabled(u"MNKaki"));

    // The MSoroe items act as a group: index 1 sets txtAlignment to 1 and moves the check from
    // index 0 to index 1.
    choose(u"MSoroe", 1);
    EXPECT_EQ(app.txtAlignment, 1);
    EXPECT_TRUE(menu()->item(u"MSoroe", 1)->isChecked());
    EXPECT_FALSE(menu()->item(u"MSoroe", 0)->isChecked());
}

TEST_F(DiaryCommands, aCancelledColourPickerChangesNothing)
{
    window();
    const HsvColor before = app.TxtColor;
    // An empty optional stands for a cancelled picker, so h and v stay. Red then gives full
    // saturation and value in the HSV setting.
    DiaryCommandDialogs::setPickColour([](QWidget *, const QColor &) { return std::optional<QColor>(); });
    choose(u"MFontColor");
    EXPECT_EQ(app.TxtColor.h, before.h);
    EXPECT_EQ(app.TxtColor.v, before.v);
    DiaryCommandDialogs::setPickColour([](QWidget *, const QColor &) { return std::optional<QColor>(Qt::red); });
    choose(u"MFontColor");
    EXPECT_DOUBLE_EQ(app.TxtColor.s, 1.0);
    EXPECT_DOUBLE_EQ(app.TxtColor.v, 1.0);
}

// The colour each character of the body is drawn in: its own, else the
// body's text colour.
QList<QColor> drawnColours(const BodyEdit *body)
{
    QList<QColor> colours;
    // Fragments without their own foreground brush are drawn in the Text colour of the field's
    // palette, so that colour is the fallback.
    const QColor fieldColour = body->palette().color(QPalette::Text);
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            colours << (f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : fieldColour);
        }
    }
    return colours;
}

TEST_F(DiaryCommands, aPickedTextColourColoursTheWholeBody_textTypedSinceAnEarlierPickIncluded)
{
    TextWindow *w = window();
    // Shown and focused so that keyClicks arrive as real key events. Text typed after the red pick
    // must also turn blue at the second pick.
    w->show();
    BodyEdit *body = w->honbun();
    body->setFocus();
    QTest::keyClicks(body, u"before"_s);
    DiaryCommandDialogs::setPickColour([](QWidget *, const QColor &) { return std::optional<QColor>(Qt::red); });
    choose(u"MFontColor");
    QTest::keyClicks(body, u" after red"_s);
    DiaryCommandDialogs::setPickColour([](QWidget *, const QColor &) { return std::optional<QColor>(Qt::blue); });
    choose(u"MFontColor");
    QTest::keyClicks(body, u" after blue"_s);

    ASSERT_EQ(body->toPlainText(), u"before after red after blue"_s);
    const QList<QColor> colours = drawnColours(body);
    ASSERT_FALSE(colours.isEmpty());
    for (const QColor &c : colours)
        EXPECT_EQ(c.rgb(), QColor(Qt::blue).rgb());
}

TEST_F(DiaryCommands, theStepSwitchCyclesThroughFiveUnits)
{
    TextWindow *w = window();
    ASSERT_EQ(w->arrowStep(), 0);
    // Five presses bring the step back to 0; with MBY set to 2, one press from 0 gives 3.
    for (int i = 0; i < 5; ++i)
        choose(u"MKirikae");
    EXPECT_EQ(w->arrowStep(), 0);
    app.MBY = 2;
    choose(u"MKirikae");
    EXPECT_EQ(w->arrowStep(), 3);
}

TEST_F(DiaryCommands, stockPhraseAndFindWordComeFromTheSelection)
{
    writePage(march5, "今日は晴れ");
    window();
    // With TSN as SetUp leaves it, MShomeiP starts disabled. After MShomeiT stores the selection
    // in TSN, the item inserts that phrase over a new selection.
    EXPECT_FALSE(enabled(u"MShomeiP"));
    QTextCursor c = textWindow()->honbun()->textCursor();
    // Characters 3 to 5 are selected; MShomeiT copies them into TSN and MSenFind copies them into
    // Kensakugo.
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    textWindow()->honbun()->setTextCursor(c);
    choose(u"MShomeiT");
    choose(u"MSenFind");
    EXPECT_EQ(app.TSN, u"晴れ"_s);
    EXPECT_EQ(app.Kensakugo, u"晴れ"_s);
    EXPECT_TRUE(enabled(u"MNextFind"));
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    textWindow()->honbun()->setTextCursor(c);
    // The phrase replaces characters 0 to 2, which gives the expected body and marks the session
    // as changed.
    choose(u"MShomeiP");
    EXPECT_EQ(body(), u"晴れは晴れ"_s);
    EXPECT_TRUE(textWindow()->session()->TxtC());
}

TEST_F(DiaryCommands, backupNeedsAnythingAtAllInThePageFolder)
{
    window();
    // With an empty Diary folder, backup is disabled.
    EXPECT_FALSE(enabled(u"MBackUp"));
    QFile note(QDir(diary()).filePath(u"memo.txt"_s));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // The facts are taken afresh when the window comes to the front again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(textWindow(), &activate);
    EXPECT_TRUE(enabled(u"MBackUp"));
    // A file that is no page makes no first page: the diary is still empty,
    // and an empty diary offers the first and last page items.
    EXPECT_TRUE(enabled(u"MGoFirstPage"));
    EXPECT_TRUE(enabled(u"MGoLastPage"));
}

TEST_F(DiaryCommands, theDiaryRuleFollowsTheWindow)
{
    writePage(march5, "text");
    window();
    // With today's page as the only page, the items for today, the first page and the last page
    // are disabled, while backup and select all are enabled.
    EXPECT_FALSE(enabled(u"MGoToday"));
    EXPECT_FALSE(enabled(u"MGoFirstPage"));
    EXPECT_FALSE(enabled(u"MGoLastPage"));
    EXPECT_TRUE(enabled(u"MBackUp"));
    EXPECT_TRUE(enabled(u"EditSelectAll"));
    // A page written elsewhere shows once a save has been made.
    writePage(march4, "earlier");
    type(u"!"_s);
    choose(u"MNKaki");
    EXPECT_TRUE(enabled(u"MGoFirstPage"));
    // Select all takes the whole body, typed character included.
    choose(u"EditSelectAll");
    EXPECT_EQ(textWindow()->honbun()->textCursor().selectedText(), u"text!"_s);
}

} // namespace

// A page too large to edit refuses every command that would edit it as it
// refuses a typed key: a beep, nothing changes on screen, and there is
// nothing to save.
TEST_F(DiaryCommands, heldPage_refusesEveryCommandThatWouldEditIt)
{
    // The page holds more than kMaxEditChars characters, so it opens held.
    const QByteArray large = "start\n" + QByteArray(LargePage::kMaxEditChars, 'y') + "\nend";
    writePage(march5, large);
    writePage(march4, "昨日");
    TextWindow *w = window();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->session()->held());
    int notices = 0;
    OKDialog::setModalHook([&notices, w](OKDialog &box) {
        // Each notice is counted and closed, and the keyboard is handed back so that later key
        // clicks reach the window.
        ++notices;
        box.hide();
        // Closed, the box gives the keyboard back to the window.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
    });
    QTemporaryDir dir;
    const QString note = dir.filePath(u"note.txt"_s);
    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("imported");
    f.close();
    DiaryCommandDialogs::setOpenFile([note](QWidget *) { return note; });
    // Every edit path has something to act on: a file to import, clipboard text, a find word and a
    // replace word. Any refusal is therefore due to the held page alone.
    QGuiApplication::clipboard()->setText(u"pasted"_s);
    app.Kensakugo = u"y"_s;
    app.Tikango = u"z"_s;

    const QString shown = w->bodyText();
    const int beeps = beepCount();
    QWindow *keys = w->windowHandle();
    // Five refused attempts: two shortcuts, the stock phrase item, TikanWord after showFoundWord,
    // and the import, each giving one beep.
    QTest::keyClick(keys, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    choose(u"MShomeiP");
    w->showFoundWord(6, 1);
    TikanWord();
    choose(u"MinText");
    EXPECT_EQ(beepCount() - beeps, 5);
    // Paste and undo are greyed on such a page, and their keys do nothing.
    EXPECT_FALSE(enabled(u"EditPaste"));
    EXPECT_FALSE(enabled(u"EditUndo"));
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    // Across all the attempts the notice box opens only once.
    EXPECT_EQ(notices, 1) << "the reason is told once";
    EXPECT_EQ(w->bodyText(), shown);
    EXPECT_EQ(undoCaption(), u"取り消し"_s);
    EXPECT_FALSE(w->session()->TxtC());
    EXPECT_FALSE(enabled(u"MNKaki"));
    // Ctrl+[ turns to the previous day. The turn goes through because there is nothing to save,
    // and the large page's bytes stay untouched.
    QTest::keyClick(keys, Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_EQ(w->Today(), march4);
    EXPECT_EQ(readPage(march5), large);
}

// A save the user asks for (Ctrl+S) that is refused or fails tells its whole
// reason in the message box, besides the beep and the status line, which
// is too narrow for it; the page turn's save keeps to the beep and the
// header.
TEST_F(DiaryCommands, askedForSaveThatIsRefusedOrFails_showsTheWholeReasonInTheBox)
{
    struct Case
    {
        const char *what;
        QByteArray stored;
        bool failWrites;
        QString reason; // empty: the status line's, whatever the system said
    };
    const Case cases[] = {
        {"past the limit", QByteArray(LargePage::kMaxEditChars, 'y'), false,
         LargePage::tooLargeToSave(LargePage::kMaxEditChars + 1)},
        {"failed write", "saved", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writePage(march5, c.stored);
        writePage(march4, "昨日");
        TextWindow *w = window();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_FALSE(w->session()->held());
        QWindow *keys = w->windowHandle();
        // Ctrl+End followed by Z appends one character, which gives the page an unsaved change.
        QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_Z);

        // The guard restores the system calls when it leaves scope. Both rename and renameAt fail
        // with EIO, so the atomic write fails whichever of the two it uses.
        AtomicFile::SystemCallsGuard calls;
        if (c.failWrites) {
            AtomicFile::systemCalls().rename = [](const char *, const char *) {
                errno = EIO;
                return -1;
            };
            AtomicFile::systemCalls().renameAt = [](int, const char *, int, const char *) {
                errno = EIO;
                return -1;
            };
        }
        QStringList notices;
        OKDialog::setModalHook([&notices, w](OKDialog &box) {
            notices << box.QField->text();
            box.hide();
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
        });
        int beeps = beepCount();
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
        // (The box taking the front saves the page once more, as any
        // window does, and that save beeps too.)
        EXPECT_GE(beepCount() - beeps, 1);
        // For the failed write the expected reason is whatever the status line shows, checked only
        // by its prefix. In either case the box must show exactly that text once, and the page
        // keeps its stored bytes.
        const QString reason = c.reason.isEmpty() ? w->statusLine() : c.reason;
        EXPECT_TRUE(reason.startsWith(u"ページ"_s)) << reason.toStdString();
        EXPECT_EQ(w->statusLine(), reason);
        EXPECT_EQ(notices, QStringList{reason});
        EXPECT_EQ(readPage(march5), c.stored);

        // A turn's save that fails stops the turn with a beep alone.
        beeps = beepCount();
        QTest::keyClick(keys, Qt::Key_BracketLeft, Qt::ControlModifier);
        EXPECT_EQ(w->Today(), march5);
        EXPECT_EQ(beepCount() - beeps, 1);
        EXPECT_EQ(notices.size(), 1);
        // The hook is cleared and the window deleted, so the next case opens a fresh window.
        OKDialog::setModalHook(nullptr);
        delete TextWindow::instance();
    }
}
