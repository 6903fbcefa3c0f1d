/*
 * Drives one shown LongTextEdit with synthetic key, mouse, input-method and shortcut-override
 * events, then checks its text, caret, selection, signals and scroll bar. The fixture sizes, shows
 * and focuses the field before each test so that key clicks act on a laid-out view. press sends
 * keys in order, and pointOf finds where a position is drawn by moving the caret there and reading
 * the field's input-method cursor rectangle. Tests that set a large text wait for the global
 * thread pool and then for pending events before they compare text.
 */
#include "app/long_text_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One key of a sequence; the modifiers default to none, so most cases name only the key.
struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class LongTextEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed size gives the viewport a height, and page keys, scrolling and the caret
        // rectangles read by pointOf depend on it.
        edit.resize(400, 300);
        edit.show();
        // Activation and focus put the field in the state it has when a user types into it.
        edit.activateWindow();
        edit.setFocus();
    }
    void press(const QList<Key> &keys)
    {
        // Keys go one at a time, so each key sees the caret and selection left by the one before,
        // and its modifiers apply to that key alone.
        for (const Key &k : keys)
            QTest::keyClick(&edit, k.key, k.modifiers);
    }
    // The point of the viewport where pos is drawn, found through the
    // field's own answer to an input method.
    QPoint pointOf(qsizetype pos)
    {
        // Moving the caret is a side effect, so a caller that needs a given selection must set it
        // again afterwards, as the mouse test does.
        edit.setSelection(pos, pos);
        const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The rectangle is in the field's coordinates, and subtracting the viewport's offset gives
        // the point that mouse events sent to the viewport expect.
        return caret.center() - edit.viewport()->pos();
    }

    LongTextEdit edit;
};

} // namespace

TEST_F(LongTextEditTest, keysEditAroundLineBreaksAndSurrogatePairs)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype caret;
        QList<Key> keys;
        QString expected;
        qsizetype expectedCaret;
    };
    // Positions count UTF-16 units, so in a😀b the emoji takes positions 1 and 2 and caret 3 sits
    // before b. Backspace there removes both units and leaves the caret at 1. Right from 1 jumps
    // to 3, so x lands after the pair and the caret ends at 4. Down from column 1 of abc goes to
    // position 5, and q typed there gives caret 6.
    const Case cases[] = {
        {"backspace joins lines", u"ab\ncd"_s, 3, {{Qt::Key_Backspace}}, u"abcd"_s, 2},
        {"delete joins lines", u"ab\ncd"_s, 2, {{Qt::Key_Delete}}, u"abcd"_s, 2},
        {"backspace takes a whole pair", u"a\U0001F600b"_s, 3, {{Qt::Key_Backspace}}, u"ab"_s, 1},
        {"delete takes a whole pair", u"a\U0001F600b"_s, 1, {{Qt::Key_Delete}}, u"ab"_s, 1},
        {"return breaks the line", u"abcd"_s, 2, {{Qt::Key_Return}}, u"ab\ncd"_s, 3},
        {"enter breaks the line", u"abcd"_s, 2, {{Qt::Key_Enter, Qt::KeypadModifier}}, u"ab\ncd"_s, 3},
        {"right steps over a pair", u"a\U0001F600b"_s, 1, {{Qt::Key_Right}, {Qt::Key_X}}, u"a\U0001F600xb"_s, 4},
        {"typing replaces the selection", u"hello"_s, 0, {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_J}},
         u"jello"_s, 1},
        {"down keeps the column", u"abc\nxyz"_s, 1, {{Qt::Key_Down}, {Qt::Key_Q}}, u"abc\nxqyz"_s, 6},
        {"tab is not typed", u"ab"_s, 1, {{Qt::Key_Tab}}, u"ab"_s, 1},
    };
    // One field serves every case, and setPlainText with setSelection resets the text and caret so
    // that no case leaks into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit.setPlainText(c.text);
        edit.setSelection(c.caret, c.caret);
        press(c.keys);
        EXPECT_EQ(edit.toPlainText(), c.expected);
        EXPECT_EQ(edit.position(), c.expectedCaret);
    }
}

TEST_F(LongTextEditTest, typedTextLandsAtTheCaretAndSignals)
{
    edit.setPlainText(u"day"_s);
    QSignalSpy changed(&edit, &LongTextEdit::textChanged);
    // The caret goes to the end so that the typed characters append after the existing word.
    edit.moveCaretToEnd();
    QTest::keyClicks(&edit, u"s off"_s);
    EXPECT_EQ(edit.toPlainText(), u"days off"_s);
    // keyClicks sends one key for each of the five characters in "s off", and each insertion emits
    // textChanged once.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(LongTextEditTest, shiftKeysSelect)
{
    // The presses below rely on setPlainText leaving the caret at 0 with no selection.
    edit.setPlainText(u"hello world\nsecond line"_s);
    press({{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}});
    EXPECT_EQ(edit.selectedText(), u"he"_s);
    press({{Qt::Key_End, Qt::ShiftModifier}});
    EXPECT_EQ(edit.selectedText(), u"hello world"_s);
    press({{Qt::Key_Down, Qt::ShiftModifier}});
    EXPECT_EQ(edit.selectedText(), u"hello world\nsecond line"_s);
    // The anchor is still at 0, so Ctrl+Shift+Home moves the caret back onto it and the selection
    // becomes empty.
    press({{Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_FALSE(edit.hasSelection());
    press({{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(edit.selectionEnd(), edit.length());
    // Left without Shift collapses the whole-text selection to its start at 0; it does not step
    // one place left from the end.
    press({{Qt::Key_Left}});
    EXPECT_FALSE(edit.hasSelection());
    EXPECT_EQ(edit.position(), 0);
    // Ctrl+Right stops at 6, the start of "world" after "hello ", not at the end of "hello".
    press({{Qt::Key_Right, Qt::ControlModifier}});
    EXPECT_EQ(edit.position(), 6);

    QSignalSpy selection(&edit, &LongTextEdit::selectionChanged);
    QSignalSpy caret(&edit, &LongTextEdit::cursorPositionChanged);
    // Setting the same range twice emits each signal once, so a call that changes nothing sends no
    // signal.
    edit.setSelection(2, 4);
    edit.setSelection(2, 4);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(caret.count(), 1);
}

TEST_F(LongTextEditTest, mouseSelectsByDragShiftClickAndDoubleClick)
{
    edit.setPlainText(u"hello world\nsecond line"_s);
    const QPoint start = pointOf(0), fifth = pointOf(5), next = pointOf(14);
    edit.setSelection(0, 0);
    // The press lands two pixels left of the caret line at 0, which still maps to position 0.
    QTest::mousePress(edit.viewport(), Qt::LeftButton, {}, start - QPoint(2, 0));
    QTest::mouseMove(edit.viewport(), fifth);
    QTest::mouseRelease(edit.viewport(), Qt::LeftButton, {}, fifth);
    EXPECT_EQ(edit.selectedText(), u"hello"_s);

    // Shift-click keeps the anchor at 0 and moves the other end to 14, which is 11 characters, the
    // newline and "se".
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, next);
    EXPECT_EQ(edit.selectedText(), u"hello world\nse"_s);

    // Position 8 lies inside "world", and a double-click there selects that word alone.
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, pointOf(8));
    EXPECT_EQ(edit.selectedText(), u"world"_s);
}

TEST_F(LongTextEditTest, clipboardKeysCopyCutAndPaste)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    edit.setPlainText(u"hello world"_s);
    edit.setSelection(6, 11);
    press({{Qt::Key_C, Qt::ControlModifier}});
    EXPECT_EQ(clipboard->text(), u"world"_s);
    press({{Qt::Key_X, Qt::ControlModifier}});
    EXPECT_EQ(edit.toPlainText(), u"hello "_s);
    edit.setSelection(0, 0);
    press({{Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(edit.toPlainText(), u"worldhello "_s);

    edit.setSelection(0, 5);
    // With the clipboard cleared, the text that follows can only have come from Ctrl+Insert and
    // not from the earlier Ctrl+C.
    clipboard->clear();
    press({{Qt::Key_Insert, Qt::ControlModifier}});
    EXPECT_EQ(clipboard->text(), u"world"_s);
    // Shift+Delete cuts and Shift+Insert pastes, so these alternate bindings must behave like
    // Ctrl+X and Ctrl+V.
    press({{Qt::Key_Delete, Qt::ShiftModifier}});
    EXPECT_EQ(edit.toPlainText(), u"hello "_s);
    edit.moveCaretToEnd();
    press({{Qt::Key_Insert, Qt::ShiftModifier}});
    EXPECT_EQ(edit.toPlainText(), u"hello world"_s);
    press({{Qt::Key_A, Qt::ControlModifier}});
    EXPECT_EQ(edit.selectedText(), u"hello world"_s);
}

TEST_F(LongTextEditTest, insertTextMakesEveryLineEndANewline)
{
    // CRLF, a lone CR and the two Unicode line and paragraph separators must all become one \n
    // when inserted.
    for (const QString &text : {u"a\r\nb"_s, u"a\rb"_s, u"a\u2028b"_s, u"a\u2029b"_s, u"a\nb"_s}) {
        edit.setPlainText(u"[]"_s);
        edit.setSelection(1, 1);
        edit.insertText(text);
        EXPECT_EQ(edit.toPlainText(), u"[a\nb]"_s);
    }
    // setPlainText leaves line ends unchanged; only insertText rewrites them.
    edit.setPlainText(u"kept\r\nas\rgiven"_s);
    EXPECT_EQ(edit.toPlainText(), u"kept\r\nas\rgiven"_s);
}

TEST_F(LongTextEditTest, readOnlyRefusesEveryEditingKeyButStillMoves)
{
    const QString text = u"read only\npage"_s;
    QGuiApplication::clipboard()->setText(u"pasted"_s);
    edit.setPlainText(text);
    edit.setReadOnly(true);
    QSignalSpy refused(&edit, &LongTextEdit::editRefused);
    const struct
    {
        Key key;
        bool refused;
    } cases[] = {
        {{Qt::Key_X}, true},         {{Qt::Key_Return}, true},
        {{Qt::Key_Enter, Qt::KeypadModifier}, true},
        {{Qt::Key_Backspace}, true}, {{Qt::Key_Delete}, true},
        {{Qt::Key_Space}, true},     {{Qt::Key_X, Qt::ControlModifier}, false},
        {{Qt::Key_V, Qt::ControlModifier}, false},
        {{Qt::Key_Insert, Qt::ShiftModifier}, false},
    };
    // A selection gives Backspace, Delete and cut something to remove, so an unchanged text shows
    // a refusal and not an empty action.
    edit.setSelection(0, 4);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key.key);
        refused.clear();
        press({c.key});
        EXPECT_EQ(edit.toPlainText(), text);
        // Typing keys emit editRefused once each, while cut and paste leave the text unchanged and
        // emit no signal.
        EXPECT_EQ(refused.count(), c.refused ? 1 : 0);
    }
    // insertText on a read-only field leaves the text as it was.
    edit.insertText(u"no"_s);
    EXPECT_EQ(edit.toPlainText(), text);
    press({{Qt::Key_Down, Qt::ShiftModifier}});
    EXPECT_TRUE(edit.hasSelection());
    // Movement still works when the field is read-only: Shift+Down extends the selection past the
    // first line, which is 9 characters long.
    EXPECT_GT(edit.position(), 9);
}

TEST_F(LongTextEditTest, onlyTheKeysTheFieldUsesAreTakenFromShortcuts)
{
    const struct
    {
        Key key;
        QString text;
        bool taken;
    } cases[] = {
        {{Qt::Key_BracketRight, Qt::ControlModifier}, QString(), false},
        {{Qt::Key_BracketLeft, Qt::ControlModifier}, QString(), false},
        {{Qt::Key_Z, Qt::ControlModifier}, QString(), false},
        {{Qt::Key_C, Qt::ControlModifier}, QString(), true},
        {{Qt::Key_A}, u"a"_s, true},
        {{Qt::Key_End, Qt::ControlModifier}, QString(), true},
    };
    edit.setPlainText(u"text"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key.key);
        // Accepting a ShortcutOverride takes the key away from the application's shortcuts, so
        // only keys the field handles itself may be accepted.
        QKeyEvent override(QEvent::ShortcutOverride, c.key.key, c.key.modifiers, c.text);
        QCoreApplication::sendEvent(&edit, &override);
        EXPECT_EQ(override.isAccepted(), c.taken);
    }
    // A key the field does not use stays unaccepted as a KeyPress too, so it can pass on to the
    // parent.
    QKeyEvent unused(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier);
    QCoreApplication::sendEvent(&edit, &unused);
    EXPECT_FALSE(unused.isAccepted());
    EXPECT_EQ(edit.toPlainText(), u"text"_s);
}

TEST_F(LongTextEditTest, ctrlEndReachesTheEndOfAMillionLines)
{
    // Each line is 11 characters, so the text is 11,000,000 characters plus a final empty line.
    edit.setPlainText(u"1000000 ok\n"_s.repeated(1'000'000));
    press({{Qt::Key_End, Qt::ControlModifier}});
    EXPECT_EQ(edit.position(), edit.length());
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
    // A value above 999,000 for a million lines shows that the scroll range reaches the last
    // lines.
    EXPECT_GT(edit.verticalScrollBar()->value(), 999'000);
    press({{Qt::Key_PageUp}});
    // Page Up must move back more than five lines of 11 characters each.
    EXPECT_LT(edit.position(), edit.length() - 11 * 5);
    press({{Qt::Key_Z}});
    // The text held no z before, so a count of exactly one shows that the key inserted once.
    EXPECT_EQ(edit.toPlainText().count(u'z'), 1);
}

TEST_F(LongTextEditTest, typingIntoOneLineOfFiveMegabytesChangesThatSpot)
{
    const QString text = u"日記"_s.repeated(1'250'000) + u"abc"_s.repeated(500'000);
    edit.setPlainText(text);
    // The 日記 run takes 2,500,000 units and the abc run 1,500,000, so the middle is 2,000,001,
    // inside the 日記 run.
    const qsizetype middle = text.size() / 2 + 1;
    edit.setSelection(middle, middle);
    // Typing q and removing it with Backspace restores the text, the second Backspace deletes the
    // unit at middle - 1, and z takes its place, leaving the caret at middle.
    press({{Qt::Key_Q}, {Qt::Key_Backspace}, {Qt::Key_Backspace}, {Qt::Key_Z}});
    QString expected = text;
    expected.replace(middle - 1, 1, u"z"_s);
    EXPECT_EQ(edit.toPlainText(), expected);
    EXPECT_EQ(edit.position(), middle);
    press({{Qt::Key_PageDown}});
    EXPECT_GT(edit.position(), middle);
}

TEST_F(LongTextEditTest, inputMethodPreeditStaysOutOfTheTextUntilCommitted)
{
    edit.setPlainText(u"今日は"_s);
    edit.moveCaretToEnd();
    QInputMethodEvent preedit(u"あめ"_s, {});
    QCoreApplication::sendEvent(&edit, &preedit);
    EXPECT_EQ(edit.toPlainText(), u"今日は"_s);
    // A repaint draws the field while the preedit is still pending.
    edit.viewport()->repaint();

    QInputMethodEvent commit;
    commit.setCommitString(u"雨"_s);
    QCoreApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.toPlainText(), u"今日は雨"_s);
    EXPECT_EQ(edit.position(), 4);
    EXPECT_EQ(edit.inputMethodQuery(Qt::ImSurroundingText).toString(), u"今日は雨"_s);
    EXPECT_EQ(edit.inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);

    QInputMethodEvent replace;
    // A replacement start of -1 and a length of 1 replace the one character before the caret,
    // turning 雨 into 晴.
    replace.setCommitString(u"晴"_s, -1, 1);
    QCoreApplication::sendEvent(&edit, &replace);
    EXPECT_EQ(edit.toPlainText(), u"今日は晴"_s);
}

// A page opened at its end before the field has its height shows the lines
// above the caret once it has, not the last line alone at the top.
TEST(LongTextEditSized, caretAtTheEndBeforeTheFieldIsShown_fillsTheViewFromAbove)
{
    LongTextEdit late;
    late.setPlainText(u"line\n"_s.repeated(100) + u"last"_s);
    late.moveCaretToEnd();
    late.resize(400, 300);
    late.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&late));
    const QRect caret = late.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A caret below three quarters of the viewport's height means the lines above it fill the
    // view.
    EXPECT_GT(caret.center().y(), late.viewport()->height() * 3 / 4);
    // The rectangle is in the field's coordinates, so this bound keeps the caret within the
    // visible area.
    EXPECT_LT(caret.center().y(), late.viewport()->height() + late.viewport()->y());
    EXPECT_EQ(late.verticalScrollBar()->value(), late.verticalScrollBar()->maximum());
}

// A large text is copied on another thread when it is set, so the first
// key does not copy it: a key typed before the copy is in, and one typed
// after, both land in the field's text and never in the caller's.
TEST_F(LongTextEditTest, largeTextCopiedAside_keysBeforeAndAfterTheCopyLandOnce)
{
    const QString given = u"line of text\n"_s.repeated(200'000);
    edit.setPlainText(given);
    press({{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_A}});
    // Waiting for the pool and then processing events lets the copy land before the text is
    // compared.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), u"a"_s + given);

    edit.setPlainText(given);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    press({{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_B}});
    EXPECT_EQ(edit.toPlainText(), u"b"_s + given);
    // The caller's string still reads as it was set, so the field's edits went into the field's
    // own text and not into given.
    EXPECT_TRUE(given.startsWith(u"line of text\n"_s));
    EXPECT_EQ(given.size(), 13 * 200'000);
}
