#include "diary/bulk_marks.h"

#include "diary/diary_fixture.h"
#include "platform/folder_handles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/xattr.h>

using namespace Qt::StringLiterals;

namespace {

// Ten pages in January 2024, days 1, 4 and 7 marked, day 9 in another
// colour; beside them a folder and a link named like pages and a labelled
// file that is no page.
class BulkMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int day = 1; day <= 10; ++day)
            d.writePage(ymd(2024, 1, day), "text", day == 1 || day == 4 || day == 7 ? 1 : day == 9 ? 5 : 0);
        d.makeFolder(u"20240201"_s);
        d.makeLink(u"20240202"_s, d.page(ymd(2024, 1, 2)));
        d.writeRaw(u"notes.txt"_s, "not a page");
        SetFileLabel(d.entry(u"notes.txt"_s), 3);
        if (GetFileLabel(d.page(ymd(2024, 1, 1))) != 1)
            GTEST_SKIP() << "this file system stores no labels";
    }
    QList<int> markedDays() const
    {
        QList<int> out;
        for (int day = 1; day <= 10; ++day) {
            if (d.labelOf(ymd(2024, 1, day)) > 0)
                out.append(day);
        }
        return out;
    }
    DiaryFixture d;
};

TEST_F(BulkMarks, clearingTakesEveryMarkOffAndStepsOnlyAtMarkedPages)
{
    QList<int> steps;
    QList<Date> written;
    const MarkChanges c = clearAllMarks(
        d.store(), [&](int step, int total) { steps.append(step * 100 + total); },
        [&](const Date &date) { written.append(date); });
    EXPECT_EQ(c.removed, 4);
    EXPECT_EQ(c.failed, 0);
    EXPECT_EQ(markedDays(), QList<int>{});
    EXPECT_EQ(steps, (QList<int>{110, 410, 710, 910}));
    EXPECT_EQ(written.size(), 4);
    EXPECT_EQ(written.first(), ymd(2024, 1, 1));
    // Entries that are no page are left as they were.
    EXPECT_EQ(GetFileLabel(d.entry(u"notes.txt"_s)), 3);
    EXPECT_EQ(clearMarksNotice(c), u"4 個のチェックマークをはずしました。"_s);
}

// Asks the work to stop once it has reached a given page.
class StopAfter final : public WorkStep
{
public:
    explicit StopAfter(int pages) : m_left(pages) {}
    void progress(int, int) override {}
    bool stopRequested() override
    {
        ++m_asked;
        return m_left-- <= 0;
    }
    int asked() const { return m_asked; }

private:
    int m_left;
    int m_asked = 0;
};

// A quit asked for meanwhile does not cut the change short: stopped half
// way, the marks would be a mix that no command gives back. Every page is
// changed, and the step is asked at every page all the same, so the
// windows are answered meanwhile.
TEST_F(BulkMarks, askedToStopOnTheWay_changesEveryPageAllTheSame)
{
    StopAfter invertFour(4);
    const MarkChanges inverted = invertAllMarks(d.store(), {}, {}, &invertFour);
    EXPECT_EQ(inverted.removed, 4);
    EXPECT_EQ(inverted.added, 6);
    EXPECT_EQ(markedDays(), (QList<int>{2, 3, 5, 6, 8, 10}));
    StopAfter clearFive(5);
    const MarkChanges cleared = clearAllMarks(d.store(), {}, {}, &clearFive);
    EXPECT_EQ(cleared.removed, 6);
    EXPECT_EQ(markedDays(), QList<int>{});
    StopAfter counted(1000);
    invertAllMarks(d.store(), {}, {}, &counted);
    EXPECT_EQ(counted.asked(), 10);
}

TEST_F(BulkMarks, clearingAnUnmarkedDiarySaysSo)
{
    clearAllMarks(d.store(), {}, {});
    const MarkChanges again = clearAllMarks(d.store(), {}, {});
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(clearMarksNotice(again), u"チェックマークのついたページはありませんでした。"_s);
}

TEST_F(BulkMarks, invertingSwapsMarkedAndUnmarkedPages)
{
    int steps = 0;
    const MarkChanges c = invertAllMarks(d.store(), [&](int, int) { ++steps; }, {});
    EXPECT_EQ(c.removed, 4);
    EXPECT_EQ(c.added, 6);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(markedDays(), (QList<int>{2, 3, 5, 6, 8, 10}));
    EXPECT_EQ(invertMarksNotice(c), u"4 枚はずして、\r6 枚はさみました。"_s);
    // Twice gives the marks back, the odd colour as a plain mark.
    invertAllMarks(d.store(), {}, {});
    EXPECT_EQ(markedDays(), (QList<int>{1, 4, 7, 9}));
    EXPECT_EQ(d.labelOf(ymd(2024, 1, 9)), 1);
    EXPECT_EQ(GetFileLabel(d.entry(u"notes.txt"_s)), 3);
    EXPECT_EQ(GetFileLabel(d.entry(u"20240202"_s)), 0);
}

TEST(BulkMarksNotice, failedPagesAreCountedApart)
{
    MarkChanges c;
    c.removed = 2;
    c.added = 1;
    c.failed = 3;
    EXPECT_EQ(invertMarksNotice(c), u"2 枚はずして、\r1 枚はさみました。\r3 枚のページはチェックマークを書き込めませんでした。"_s);
    c.removed = 0;
    EXPECT_TRUE(clearMarksNotice(c).startsWith(u"チェックマークのついたページはありませんでした。\r3 "_s));
}

TEST(BulkMarksEmpty, aDiaryWithoutPagesChangesNothing)
{
    DiaryFixture d;
    const MarkChanges c = invertAllMarks(d.store(), {}, {});
    EXPECT_EQ(c.removed + c.added + c.failed, 0);
    EXPECT_EQ(invertMarksNotice(c), u"0 枚はずして、\r0 枚はさみました。"_s);
    const PageStore missing(d.diary() + u"/nowhere"_s, d.data());
    EXPECT_EQ(clearAllMarks(missing, {}, {}).removed, 0);
}

// Every extended attribute of a file, name to value.
std::map<QByteArray, QByteArray> attributesOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    char names[4096];
    const ssize_t size = ::llistxattr(native.constData(), names, sizeof names);
    std::map<QByteArray, QByteArray> out;
    for (ssize_t at = 0; at < size;) {
        const QByteArray name(names + at);
        char value[256];
        const ssize_t n = ::lgetxattr(native.constData(), name.constData(), value, sizeof value);
        out[name] = QByteArray(value, n < 0 ? 0 : n);
        at += name.size() + 1;
    }
    return out;
}

// A page file that is a hard link to a file outside the diary: setting and
// clearing its mark, one page or all of them, gives the page a file of its
// own with the same bytes, and the outside file keeps its bytes and every
// attribute; so too when the diary is a registered data root.
TEST(MarksOnALinkedPage, neverReachTheFileOutsideTheDiary)
{
    using Step = std::function<void(PageStore &, const Date &)>;
    const Step setOne = [](PageStore &store, const Date &day) {
        EXPECT_TRUE(store.NShioriKaki(day, true).ok);
    };
    const Step clearOne = [](PageStore &store, const Date &day) {
        EXPECT_TRUE(store.NShioriKaki(day, false).ok);
    };
    const Step invertAll = [](PageStore &store, const Date &) {
        EXPECT_EQ(invertAllMarks(store, {}, {}).failed, 0);
    };
    const Step clearAll = [](PageStore &store, const Date &) {
        EXPECT_EQ(clearAllMarks(store, {}, {}).failed, 0);
    };
    struct Case
    {
        const char *name;
        bool registeredRoot;
        Step set;
        Step clear;
    };
    const Case cases[] = {
        {"one page", false, setOne, clearOne},
        {"one page, registered root", true, setOne, clearOne},
        {"invert all, then clear all", false, invertAll, clearAll},
        {"invert all twice, registered root", true, invertAll, invertAll},
    };
    const QByteArray text = "\xef\xbb\xbfline one\r\nline two\x00\xff";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture d;
        QTemporaryDir outside;
        const QString theirs = outside.filePath(u"theirs.txt"_s);
        {
            QFile f(theirs);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        ASSERT_EQ(::lsetxattr(QFile::encodeName(theirs).constData(), "user.note", "keep", 4, 0), 0);
        const Date day = ymd(2024, 3, 5);
        if (::link(QFile::encodeName(theirs).constData(), QFile::encodeName(d.page(day)).constData()) != 0)
            GTEST_SKIP() << "no hard link between two temporary folders here";
        const auto before = attributesOf(theirs);
        if (c.registeredRoot) {
            const QString root = QFileInfo(d.diary()).path();
            FolderHandles::setDataRoot(FolderHandles::openBelow(root, {}), root);
        }
        PageStore store = d.store();

        c.set(store, day);
        EXPECT_EQ(d.labelOf(day), 1);
        EXPECT_EQ(d.bytesOf(day), text);
        EXPECT_EQ(attributesOf(theirs), before);
        c.clear(store, day);
        EXPECT_EQ(d.labelOf(day), 0);
        EXPECT_EQ(d.bytesOf(day), text);

        FolderHandles::clearDataRoot();
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text);
        EXPECT_EQ(attributesOf(theirs), before);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &info), 0);
        EXPECT_NE(d.inodeOf(day), info.st_ino) << "the page has a file of its own";
        EXPECT_EQ(info.st_nlink, 1u);
    }
}

} // namespace
