#include "diary_fixture.h"

#include "diary/large_page.h"
#include "diary/page_file.h"
#include "diary/page_session.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/regular_file.h"
#include "platform/unsaved_text.h"
#include "support/counted_reads.h"
#include "support/full_attributes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const Date kDay = ymd(2005, 3, 7);

struct Initial
{
    const char *text; // nullptr: the day has no page
    int label;
};

struct Visit
{
    const char16_t *typed; // nullptr: the body stays as loaded
    bool programEdit;      // TxtC set
    int toggles;           // clicks on the mark box
};

struct Expected
{
    const char *text; // nullptr: no page file
    int label;
    bool rewritten; // the text was written again (a new file took the old one's place)
    bool saved;     // listeners were told
};

struct Case
{
    const char *name;
    Initial initial;
    Visit visit;
    Expected expected;
};

// Counts the emissions of a signal.
struct Counter
{
    int n = 0;
    int count() const { return n; }
};

template <typename Signal> void countInto(PageSession &session, Signal signal, Counter &counter)
{
    QObject::connect(&session, signal, &session, [&counter] { ++counter.n; });
}

} // namespace

TEST(PageSession, savePass_writesOnlyWhatChanged)
{
    const Case cases[] = {
        {"nothing changed", {"abc", 1}, {nullptr, false, 0}, {"abc", 1, false, false}},
        {"only the mark", {"abc", 0}, {nullptr, false, 1}, {"abc", 1, false, true}},
        {"mark cleared", {"abc", 3}, {nullptr, false, 1}, {"abc", 0, false, true}},
        {"first text and mark", {nullptr, 0}, {u"はじめて", false, 1}, {"はじめて", 1, true, true}},
        {"mark alone on an unwritten day", {nullptr, 0}, {nullptr, false, 1}, {nullptr, 0, false, false}},
        {"marked page emptied", {"abc", 1}, {u"", false, 0}, {nullptr, 0, false, true}},
        {"edit keeps a foreign label", {"abc", 3}, {u"abcd", false, 0}, {"abcd", 3, true, true}},
        {"program edit, same text", {"abc", 0}, {nullptr, true, 0}, {"abc", 0, true, true}},
        {"program edit on an empty day", {nullptr, 0}, {nullptr, true, 0}, {nullptr, 0, false, false}},
        {"lines stored with CR", {nullptr, 0}, {u"a\nb", false, 0}, {"a\rb", 0, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        if (c.initial.text)
            fx.writePage(kDay, c.initial.text, c.initial.label);
        const ino_t before = fx.inodeOf(kDay);
        PageStore store = fx.store();
        PageSession session(&store);
        Counter saved;
        countInto(session, &PageSession::pageSaved, saved);
        session.setToday(kDay);
        const LoadedPage page = session.NYomi();
        QString body = page.body;
        if (c.visit.typed)
            body = QString::fromUtf16(c.visit.typed);
        if (c.visit.programEdit)
            session.setTxtC(true);
        for (int i = 0; i < c.visit.toggles; ++i)
            session.toggleShiori();

        const SaveResult result = session.NKaki(body);
        EXPECT_TRUE(result.ok);
        EXPECT_FALSE(session.TxtC());
        EXPECT_EQ(fx.has(kDay), c.expected.text != nullptr);
        if (c.expected.text) {
            EXPECT_EQ(fx.bytesOf(kDay), QByteArray(c.expected.text));
            EXPECT_EQ(fx.labelOf(kDay), c.expected.label);
            if (before != 0) {
                EXPECT_EQ(fx.inodeOf(kDay) != before, c.expected.rewritten);
            }
        }
        EXPECT_EQ(saved.count(), c.expected.saved ? 1 : 0);

        // The next save (the window losing the focus, a page turn) finds
        // nothing left to store and tells nobody again.
        const ino_t after = fx.inodeOf(kDay);
        const SaveResult again = session.NKaki(body);
        EXPECT_TRUE(again.ok);
        EXPECT_EQ(saved.count(), c.expected.saved ? 1 : 0);
        EXPECT_EQ(fx.inodeOf(kDay), after);
    }
}

// The window saves whenever it loses the focus, without a page turn in
// between: each save compares the body with what the file holds by then.
TEST(PageSession, savesWithoutATurn_keepTheLastText)
{
    struct Step
    {
        const char16_t *body;
        const char *onDisk; // nullptr: no page file
        bool told;          // listeners were told of this save
    };
    const struct
    {
        const char *name;
        const char *initial; // nullptr: the day has no page
        std::vector<Step> steps;
    } cases[] = {
        {"typed back to the text as loaded",
         "abc",
         {{u"abcd", "abcd", true}, {u"abc", "abc", true}, {u"abc", "abc", false}}},
        {"a new page emptied again",
         nullptr,
         {{u"x", "x", true}, {u"", nullptr, true}, {u"", nullptr, false}}},
        {"emptied, then written again", "abc", {{u"", nullptr, true}, {u"abc", "abc", true}}},
        {"unchanged after a save", "abc", {{u"abcd", "abcd", true}, {u"abcd", "abcd", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        if (c.initial)
            fx.writePage(kDay, c.initial);
        PageStore store = fx.store();
        PageSession session(&store);
        Counter saved;
        countInto(session, &PageSession::pageSaved, saved);
        session.setToday(kDay);
        session.NYomi();
        int told = 0;
        for (const Step &step : c.steps) {
            EXPECT_TRUE(session.NKaki(QString::fromUtf16(step.body)).ok);
            told += step.told ? 1 : 0;
            EXPECT_EQ(fx.has(kDay), step.onDisk != nullptr);
            if (step.onDisk) {
                EXPECT_EQ(fx.bytesOf(kDay), QByteArray(step.onDisk));
            }
            EXPECT_EQ(saved.count(), told);
        }
        // The explicit save still compares with the text as loaded for its
        // menu item, and a turn starts afresh.
        session.setToday(kDay.addDays(1));
        session.NYomi();
        EXPECT_FALSE(session.NKaki(QString()).ran);
    }
}

TEST(PageSession, load_setsTheStateOfTheNewVisit)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 1, 1), "一\r二", 3);
    PageStore store = fx.store();
    PageSession session(&store);
    Counter turned;
    countInto(session, &PageSession::pageTurned, turned);

    session.setToday(ymd(2005, 1, 1));
    session.setTxtC(true);
    LoadedPage page = session.NYomi();
    EXPECT_EQ(page.body, u"一\n二"_s);
    EXPECT_TRUE(page.marked);
    EXPECT_TRUE(session.Shiori());
    EXPECT_FALSE(session.ShioriChenge());
    EXPECT_FALSE(session.TxtC());
    EXPECT_EQ(session.inhon(), u"一\n二"_s);

    session.toggleShiori();
    session.setToday(ymd(2005, 1, 2));
    session.setTxtC(true);
    page = session.NYomi();
    EXPECT_FALSE(page.exists);
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_FALSE(session.Shiori());
    EXPECT_FALSE(session.ShioriChenge());
    // No page file was read, so a program edit still counts.
    EXPECT_TRUE(session.TxtC());
    EXPECT_EQ(turned.count(), 2);
    session.NYomi();
    EXPECT_EQ(turned.count(), 2);
}

TEST(PageSession, load_clampsTheDateIntoThePageRange)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(ymd(1949, 12, 31));
    EXPECT_EQ(session.NYomi().date, ymd(1950, 1, 1));
    EXPECT_EQ(session.Today(), ymd(1950, 1, 1));
    session.setToday(ymd(2040, 1, 1));
    EXPECT_EQ(session.NYomi().date, ymd(2039, 12, 31));
}

TEST(PageSession, twoSavesAfterOneEdit_bothWrite)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session(&store);
    Counter saved;
    countInto(session, &PageSession::pageSaved, saved);
    session.setToday(kDay);
    session.NYomi();
    EXPECT_TRUE(session.NKaki(u"a"_s).wrote);
    QFile::remove(fx.page(kDay));
    EXPECT_TRUE(session.NKaki(u"a"_s).wrote);
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("a"));
    EXPECT_EQ(saved.count(), 2);
    // The save menu item makes the body the new reference.
    EXPECT_TRUE(session.MNKaki(u"a"_s).ok);
    EXPECT_FALSE(session.NKaki(u"a"_s).ran);
}

TEST(PageSession, bodyFromTheField_isNoEditWhenOnlyItsFormDiffers)
{
    DiaryFixture fx;
    fx.writePage(kDay, "a\r\nb\xc2\xa0"
                       "c");
    const ino_t before = fx.inodeOf(kDay);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    // The raw text of the field separates paragraphs with U+2029.
    EXPECT_FALSE(session.NKaki(u"a\u2029b\u00a0c"_s).ran);
    // Its plain text turns the no-break space into a space.
    EXPECT_FALSE(session.NKaki(u"a\nb c"_s).ran);
    session.setShownBody(u"a\nb c"_s);
    EXPECT_FALSE(session.NKaki(u"a\nb c"_s).ran);
    EXPECT_EQ(fx.inodeOf(kDay), before);
    EXPECT_TRUE(session.NKaki(u"a\u2029b c!"_s).wrote);
    // Only the edit is written: the file keeps its own line end and its
    // no-break space.
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("a\r\nb\xc2\xa0"
                                           "c!"));
}

TEST(PageSession, markTheFileSystemRefuses_isReportedOnce)
{
    DiaryFixture fx;
    fx.writePage(kDay, "abc");
    fillAttributeSpace(fx.page(kDay));
    if (SetFileLabel(fx.page(kDay), 1) == 0)
        GTEST_SKIP() << "this file system has room for any number of attributes";

    PageStore store = fx.store();
    PageSession session(&store);
    Counter warned;
    countInto(session, &PageSession::markNotStorable, warned);
    session.setToday(kDay);
    session.NYomi();
    session.toggleShiori();
    SaveResult result = session.NKaki(u"abc"_s);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.markFailed);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(fx.labelOf(kDay), 0);
    result = session.NKaki(u"abc"_s);
    EXPECT_TRUE(result.markFailed);
    EXPECT_EQ(warned.count(), 1);
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("abc"));
}

TEST(PageSession, saveAfterTheDateWasSetAhead_goesToThePageShown)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    session.setToday(ymd(2005, 3, 8));
    EXPECT_TRUE(session.NKaki(u"for the 7th"_s).wrote);
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("for the 7th"));
    EXPECT_FALSE(fx.has(ymd(2005, 3, 8)));
}

TEST(PageSession, noPageLoadedYet_saveWritesNothing)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    EXPECT_FALSE(session.NKaki(u"text"_s).ran);
    EXPECT_FALSE(fx.has(kDay));
}

TEST(PageSession, failedSave_keepsTheTurnFromHappeningAndTheEditPending)
{
    DiaryFixture fx;
    fx.writePage(kDay, "old");
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    session.setTxtC(true);
    // A folder where the temporary file should go cannot be replaced by a file.
    QDir(fx.diary()).removeRecursively();
    QFile blocker(fx.diary());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const PageTurn turn = session.turnTo(u"new"_s, ymd(2005, 3, 8));
    EXPECT_FALSE(turn.save.ok);
    EXPECT_FALSE(turn.save.reason.isEmpty());
    EXPECT_TRUE(turn.beep);
    EXPECT_FALSE(turn.moved);
    EXPECT_EQ(session.Today(), kDay);
    EXPECT_TRUE(session.TxtC());
}

// The page file is swapped for a link (the save is refused), then put back
// by hand. The save that follows used to take the mark from whatever file
// was there by then: a copy without its attributes lost the user's mark.
TEST(PageSession, pagePutBackAfterARefusedSave_isSavedWithTheMarkItIsShownWith)
{
    const struct
    {
        const char *name;
        int shownLabel;
        bool putBackAsCopy; // a copy (no attributes) or the file itself moved back
        int putBackLabel;   // the label the copy carries
        int expected;
    } cases[] = {
        {"marked, put back as a copy", 1, true, 0, 1},
        {"marked, moved back", 1, false, 0, 1},
        {"marked in another colour, put back as a copy", 3, true, 0, 1},
        {"unmarked, put back as a copy carrying a mark", 0, true, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        fx.writePage(kDay, "text", c.shownLabel);
        if (c.shownLabel != 0 && fx.labelOf(kDay) != c.shownLabel)
            GTEST_SKIP() << "no extended attributes on this file system";
        PageStore store = fx.store();
        PageSession session(&store);
        session.setToday(kDay);
        EXPECT_EQ(session.NYomi().marked, c.shownLabel != 0);

        const QString aside = fx.entry(u"aside"_s);
        ASSERT_TRUE(QFile::rename(fx.page(kDay), aside));
        fx.makeLink(GetDate8Keta(kDay), aside);
        const SaveResult refused = session.NKaki(u"typed"_s);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(GetFileLabel(aside), c.shownLabel);

        ASSERT_TRUE(QFile::remove(fx.page(kDay)));
        if (c.putBackAsCopy) {
            ASSERT_TRUE(QFile::remove(aside));
            fx.writePage(kDay, "text", c.putBackLabel);
        } else {
            ASSERT_TRUE(QFile::rename(aside, fx.page(kDay)));
        }
        const SaveResult saved = session.NKaki(u"typed"_s);
        ASSERT_TRUE(saved.ok) << saved.reason.toStdString();
        EXPECT_EQ(fx.bytesOf(kDay), QByteArray("typed"));
        EXPECT_EQ(fx.labelOf(kDay) != 0, c.expected != 0) << "label " << fx.labelOf(kDay);
        if (c.shownLabel != 0 && !c.putBackAsCopy) {
            EXPECT_EQ(fx.labelOf(kDay), c.shownLabel) << "the mark's own colour stays";
        }
        EXPECT_EQ(session.Shiori(), c.expected != 0);
        EXPECT_FALSE(session.NKaki(u"typed"_s).ran) << "nothing is left to save";
    }
}

TEST(PageSession, lossyPage_isNotRewrittenUnlessEdited)
{
    DiaryFixture fx;
    const QByteArray broken("caf\xe9 au lait");
    fx.writePage(kDay, broken);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    EXPECT_TRUE(page.lossy);
    EXPECT_TRUE(session.lossy());
    session.toggleShiori();
    EXPECT_TRUE(session.NKaki(page.body).ok);
    EXPECT_EQ(fx.bytesOf(kDay), broken);
    EXPECT_EQ(fx.labelOf(kDay), 1);
    EXPECT_TRUE(session.NKaki(page.body + u"!"_s).ok);
    EXPECT_TRUE(fx.bytesOf(kDay).endsWith("lait!"));
}

// A page that cannot be read (owned by another user, an I/O error), as root
// too: the read itself fails.
TEST(PageSession, unreadablePage_isSaidWhenShownAndNeverOverwritten)
{
    DiaryFixture fx;
    fx.writePage(kDay, "hidden");
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    {
        ReadCallGuard guard;
        regularFileReadCall() = [](int, void *, size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        const LoadedPage page = session.NYomi();
        EXPECT_TRUE(page.readFailed);
        EXPECT_FALSE(page.notice.isEmpty());
    }
    const SaveResult save = session.NKaki(u"typed"_s);
    EXPECT_FALSE(save.ok);
    EXPECT_FALSE(save.reason.isEmpty());
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("hidden"));
}

// A folder, a link or a pipe under a day's page name: the day used to look
// like an empty page, and the user heard only at the first save, after a
// whole entry was typed, that it could not be kept.
TEST(PageSession, entryThatIsNoPageFile_isSaidWhenShownAndLeftAsItIs)
{
    const struct
    {
        const char *kind;
        std::function<void(const DiaryFixture &)> make;
    } cases[] = {
        {"folder", [](const DiaryFixture &fx) { fx.makeFolder(GetDate8Keta(kDay)); }},
        {"link to a page elsewhere",
         [](const DiaryFixture &fx) {
             fx.writeRaw(u"elsewhere"_s, "linked text");
             fx.makeLink(GetDate8Keta(kDay), fx.entry(u"elsewhere"_s));
         }},
        {"pipe",
         [](const DiaryFixture &fx) { ::mkfifo(QFile::encodeName(fx.page(kDay)).constData(), 0600); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        DiaryFixture fx;
        c.make(fx);
        const ino_t before = fx.inodeOf(kDay);
        ASSERT_NE(before, 0u);
        PageStore store = fx.store();
        PageSession session(&store);
        session.setToday(kDay);
        const LoadedPage page = session.NYomi();
        EXPECT_FALSE(page.exists);
        EXPECT_TRUE(page.body.isEmpty());
        EXPECT_TRUE(page.readFailed);
        EXPECT_FALSE(page.notice.isEmpty());

        const SaveResult save = session.NKaki(u"typed"_s);
        EXPECT_FALSE(save.ok);
        EXPECT_FALSE(save.reason.isEmpty());
        EXPECT_EQ(fx.inodeOf(kDay), before);
        EXPECT_FALSE(store.exists(kDay));
    }
}

// Shift-JIS text copied in by hand used to be rewritten with every
// character replaced by U+FFFD at the first keystroke.
TEST(PageSession, pageThatIsNotUtf8_keepsItsOriginalBytesBeforeTheFirstRewrite)
{
    DiaryFixture fx;
    const QByteArray shiftJis("\x93\xfa\x8b\x4c abc"); // 日記 in Shift-JIS
    fx.writePage(kDay, shiftJis, 1);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    EXPECT_TRUE(page.lossy);
    EXPECT_FALSE(page.notice.isEmpty());
    // Looking is no edit: nothing is written.
    EXPECT_FALSE(session.NKaki(page.body).ran);
    EXPECT_EQ(fx.bytesOf(kDay), shiftJis);

    ASSERT_TRUE(session.NKaki(page.body + u" typed"_s).ok);
    const QString copy = fx.data() + u'/' + DamagedFile::copyName(u"Diary "_s + GetDate8Keta(kDay), shiftJis);
    QFile original(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << copy.toStdString();
    EXPECT_EQ(original.readAll(), shiftJis);
    EXPECT_TRUE(fx.bytesOf(kDay).endsWith(" typed"));
    EXPECT_EQ(fx.labelOf(kDay), 1);
}

// The copy must be there before the page changes: when it cannot be made,
// the page is not rewritten either.
TEST(PageSession, pageThatIsNotUtf8_isNotRewrittenWhenItsBytesCannotBeKept)
{
    DiaryFixture fx;
    const QByteArray shiftJis("\x93\xfa\x8b\x4c");
    fx.writePage(kDay, shiftJis);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    AtomicFile::SystemCallsGuard guard;
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const SaveResult save = session.NKaki(u"typed"_s);
    EXPECT_FALSE(save.ok);
    EXPECT_FALSE(save.reason.isEmpty());
    EXPECT_EQ(fx.bytesOf(kDay), shiftJis);
}

TEST(PageSession, pageBeginningWithAByteOrderMarkCharacter_keepsIt)
{
    DiaryFixture fx;
    fx.writePage(kDay, "\xef\xbb\xbfzero width no-break space first");
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    ASSERT_FALSE(page.body.isEmpty());
    EXPECT_EQ(page.body.front(), QChar(0xFEFF));
    EXPECT_FALSE(page.lossy);
    ASSERT_TRUE(session.NKaki(page.body + u"!"_s).ok);
    EXPECT_TRUE(fx.bytesOf(kDay).startsWith("\xef\xbb\xbfzero"));
}

TEST(PageSession, undoBuffer_followsThePageShown)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    ASSERT_TRUE(session.TmpKaki(u"draft"_s).ok);
    EXPECT_EQ(session.TmpYomi(), u"draft"_s);
    session.turnTo(QString(), ymd(2005, 3, 8));
    EXPECT_FALSE(session.TmpYomi());
}

// A page beyond what the plain field takes is edited in the large page
// field, and saved from it like any other.
TEST(PageSession, pageTooLargeForThePlainField_isLoadedWholeAndSavedWhenEdited)
{
    DiaryFixture fx;
    const QByteArray large = QByteArray("first\r") + QByteArray(200 * 1024, 'x') + "\rlast";
    fx.writePage(kDay, large);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    EXPECT_FALSE(page.held);
    EXPECT_TRUE(page.notice.isEmpty());
    EXPECT_EQ(page.body.size(), 200 * 1024 + 11);
    EXPECT_TRUE(session.NKaki(page.body + u"!"_s).ok);
    EXPECT_EQ(fx.bytesOf(kDay), large + "!");
}

// A page beyond what either field edits is shown as an excerpt: nothing
// the field then holds, typed or put there by a command, is ever written
// over it. Its check mark is a label and is stored as always.
TEST(PageSession, pageTooLargeToEdit_isNeverRewritten)
{
    DiaryFixture fx;
    // One long line, "\n" line ends (the program writes "\r"), and a
    // character the field would turn into a space: any rewrite shows.
    QByteArray large = QByteArray("first\n") + QByteArray(LargePage::kMaxEditChars, 'x') + "\xc2\xa0" + "\nlast\n";
    fx.writePage(kDay, large);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    EXPECT_TRUE(page.held);
    EXPECT_TRUE(session.held());
    EXPECT_TRUE(page.notice.contains(u"書き換えずに"_s));

    session.setTxtC(true);
    EXPECT_TRUE(session.NKaki(u"typed over the excerpt"_s).ok);
    EXPECT_TRUE(session.MNKaki(QString()).ok);
    session.toggleShiori();
    const SaveResult marked = session.NKaki(u"typed"_s);
    EXPECT_TRUE(marked.ok);
    EXPECT_TRUE(marked.wrote);
    EXPECT_EQ(fx.labelOf(kDay), 1);
    const PageTurn turn = session.turnTo(u"typed"_s, kDay.addDays(1));
    EXPECT_TRUE(turn.moved);
    EXPECT_FALSE(turn.page.held);
    EXPECT_EQ(fx.bytesOf(kDay), large);

    // The next page is an ordinary one again: its edits are saved.
    EXPECT_TRUE(session.NKaki(u"new"_s).ok);
    EXPECT_EQ(fx.bytesOf(kDay.addDays(1)), QByteArray("new"));
}

// A page is written back only where the user edited it: line ends of other
// editors, and characters the field shows as others, stay as the file has
// them; looking at the page writes nothing.
TEST(PageSession, editedPage_differsFromItsFileByTheEditAlone)
{
    struct EditCase
    {
        const char *name;
        QByteArray stored;
        const char16_t *shown; // what the field reads back; nullptr: the body as loaded
        const char16_t *edited;
        QByteArray expected;
    };
    const EditCase cases[] = {
        {"LF", "a\nb\nc", nullptr, u"a\nbX\nc", "a\nbX\nc"},
        {"CR LF", "a\r\nb\r\nc", nullptr, u"a\nb\nc!", "a\r\nb\r\nc!"},
        {"line separator", "a\xe2\x80\xa8" "b", nullptr, u"Xa\nb", "Xa\xe2\x80\xa8" "b"},
        {"paragraph separator", "a\xe2\x80\xa9" "b", nullptr, u"a\nbX", "a\xe2\x80\xa9" "bX"},
        {"U+FDD0 shown as a line end", "before\xef\xb7\x90" "after", u"before\nafter", u"before\nafter!",
         "before\xef\xb7\x90" "after!"},
        {"U+FDD1 shown as a line end", "a\xef\xb7\x91" "b", u"a\nb", u"Xa\nb", "Xa\xef\xb7\x91" "b"},
        {"no-break space shown as a space", "a\xc2\xa0" "b", u"a b", u"a b!", "a\xc2\xa0" "b!"},
        {"mixed line ends", "a\r\nb\nc\rd", nullptr, u"a\nb\nc\nd\n", "a\r\nb\nc\rd\r"},
        {"a line end typed the program's way", "ab", nullptr, u"a\nb", "a\rb"},
        {"a line end typed beside an LF", "a\nb", nullptr, u"a\n\nb", "a\n\rb"},
        {"a foreign line end deleted", "a\r\nb", nullptr, u"ab", "ab"},
        {"CR and LF brought together stay two line ends", "a\rX\nb", nullptr, u"a\n\nb", "a\r\rb"},
        {"everything replaced", "a\nb", nullptr, u"new", "new"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        fx.writePage(kDay, c.stored);
        const ino_t before = fx.inodeOf(kDay);
        PageStore store = fx.store();
        PageSession session(&store);
        session.setToday(kDay);
        const LoadedPage page = session.NYomi();
        const QString shown = c.shown ? QString::fromUtf16(c.shown) : page.body;
        session.setShownBody(shown);

        // Looked at and left: nothing is written.
        EXPECT_FALSE(session.NKaki(shown).ran);
        EXPECT_EQ(fx.bytesOf(kDay), c.stored);
        EXPECT_EQ(fx.inodeOf(kDay), before);

        ASSERT_TRUE(session.NKaki(QString::fromUtf16(c.edited)).wrote);
        EXPECT_EQ(fx.bytesOf(kDay), c.expected);
        // A second edit on the page as saved keeps the same form.
        ASSERT_TRUE(session.NKaki(QString::fromUtf16(c.edited) + u"?"_s).wrote);
        EXPECT_EQ(fx.bytesOf(kDay), c.expected + "?");
        // Turned away, nothing more is written.
        const ino_t saved = fx.inodeOf(kDay);
        EXPECT_TRUE(session.turnTo(QString::fromUtf16(c.edited) + u"?"_s, kDay.addDays(1)).moved);
        EXPECT_EQ(fx.inodeOf(kDay), saved);
    }
}

// A page the user makes longer than either field edits is not saved: it
// would be held from its next visit on, and could never be shortened here
// again. The text stays on screen for the user to shorten, and the file is
// left as it was.
TEST(PageSession, pageGrownBeyondWhatEitherFieldEdits_isNotSavedAndSaysWhy)
{
    DiaryFixture fx;
    fx.writePage(kDay, "short");
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    const QString grown = QString(LargePage::kMaxEditChars + 1, u'x');
    const SaveResult refused = session.NKaki(grown);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.reason.contains(u"短く"_s)) << refused.reason.toStdString();
    EXPECT_FALSE(session.turnTo(grown, kDay.addDays(1)).moved);
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("short"));

    // Shortened to the limit, it is saved.
    const QString shortened = QString(LargePage::kMaxEditChars, u'x');
    EXPECT_TRUE(session.NKaki(shortened).wrote);
    EXPECT_EQ(fx.bytesOf(kDay).size(), LargePage::kMaxEditChars);
}

// At a quit no one is left to shorten such a page, and a refused quit (a
// session ending) loses the text all the same: its text is kept in the
// data folder, the page file stays as it was, and the next start tells
// where, once. Only the quit's save does so: a save or a turn still
// refuses. A second save of the same quit keeps nothing more.
TEST(PageSession, pageGrownBeyondWhatEitherFieldEdits_isKeptInTheDataFolderAtAQuit)
{
    DiaryFixture fx;
    fx.writePage(kDay, "short", 1);
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    const QString grown = u"line one\n"_s + QString(LargePage::kMaxEditChars, u'x');
    const QByteArray stored = "line one\r" + QByteArray(LargePage::kMaxEditChars, 'x');
    const QString copy = UnsavedText::copyName(u"Diary "_s + GetDate8Keta(kDay), stored);
    EXPECT_TRUE(copy.startsWith(u"Diary 20050307.unsaved-"_s)) << copy.toStdString();
    session.toggleShiori();

    const SaveResult quit = session.NKakiForQuit(grown);
    EXPECT_TRUE(quit.ok) << quit.reason.toStdString();
    EXPECT_EQ(quit.keptAside, copy);
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("short"));
    // The mark is a label of the page file and is stored, as on a held page.
    EXPECT_EQ(fx.labelOf(kDay), 0);
    EXPECT_TRUE(readRegularFile(fx.data() + u'/' + copy) == stored);
    EXPECT_FALSE(session.NKaki(grown).ok);

    const QString note = fx.data() + u'/' + QString::fromUtf16(UnsavedText::kNoteName);
    struct stat before, after;
    ASSERT_EQ(::stat(QFile::encodeName(fx.data() + u'/' + copy).constData(), &before), 0);
    EXPECT_TRUE(session.NKakiForQuit(grown).ok);
    ASSERT_EQ(::stat(QFile::encodeName(fx.data() + u'/' + copy).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "written once";
    EXPECT_EQ(QDir(fx.data()).entryList(QDir::Files),
              (QStringList{copy, QString::fromUtf16(UnsavedText::kNoteName)}));
    EXPECT_EQ(UnsavedText::takeNotices(fx.data()), QStringList{UnsavedText::notice(copy)});
    EXPECT_TRUE(UnsavedText::notice(copy).contains(copy));
    EXPECT_FALSE(QFile::exists(note));
    EXPECT_TRUE(UnsavedText::takeNotices(fx.data()).isEmpty()) << "told once";
    EXPECT_TRUE(QFile::exists(fx.data() + u'/' + copy));
}

// When the text cannot be kept either, the quit is refused and says why:
// the text on screen is then its only copy.
TEST(PageSession, pageGrownBeyondWhatEitherFieldEdits_refusesTheQuitWhenItCannotBeKept)
{
    DiaryFixture fx;
    fx.writePage(kDay, "short");
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    session.NYomi();
    AtomicFile::SystemCallsGuard guard;
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const SaveResult refused = session.NKakiForQuit(QString(LargePage::kMaxEditChars + 1, u'x'));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.keptAside.isEmpty());
    EXPECT_TRUE(refused.reason.contains(u"Data"_s)) << refused.reason.toStdString();
    EXPECT_EQ(fx.bytesOf(kDay), QByteArray("short"));
    EXPECT_EQ(QDir(fx.data()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A page held as it is takes no program edit: it never counts as changed.
TEST(PageSession, heldPage_neverCountsAsChanged)
{
    DiaryFixture fx;
    fx.writePage(kDay, QByteArray(LargePage::kMaxEditChars + 1, 'x'));
    PageStore store = fx.store();
    PageSession session(&store);
    session.setToday(kDay);
    ASSERT_TRUE(session.NYomi().held);
    session.setTxtC(true);
    EXPECT_FALSE(session.TxtC());
}

// Turned to, a page far beyond what either field edits is read no further
// than the beginning the window shows of it.
TEST(PageSession, heldPage_isReadNoFurtherThanItsBeginning)
{
    DiaryFixture fx;
    fx.writePage(kDay, "start\n");
    QFile file(fx.page(kDay));
    ASSERT_TRUE(file.resize(4 * qint64(LargePage::kMaxEditChars) + 1));
    file.close();
    PageStore store = fx.store();
    PageSession session(&store);
    CountedReads reads;
    session.setToday(kDay);
    const LoadedPage page = session.NYomi();
    EXPECT_TRUE(page.held);
    EXPECT_TRUE(page.body.startsWith(u"start\n"_s));
    EXPECT_EQ(page.body.size(), LargePage::kExcerptChars);
    EXPECT_LE(reads.bytes(), 2 << 20);
    EXPECT_TRUE(page.notice.contains(u"始めの部分"_s));
}
