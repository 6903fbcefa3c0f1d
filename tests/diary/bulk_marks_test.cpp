#include "diary/bulk_marks.h"

#include "diary/diary_fixture.h"

#include <gtest/gtest.h>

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
    bool stopRequested() override { return m_left-- <= 0; }

private:
    int m_left;
};

// A quit asked for meanwhile stops the change before the next page: the
// pages before have their new mark, the pages after their old one.
TEST_F(BulkMarks, stoppedOnTheWay_leavesThePagesAfterAsTheyWere)
{
    StopAfter invertFour(4);
    const MarkChanges inverted = invertAllMarks(d.store(), {}, {}, &invertFour);
    EXPECT_TRUE(inverted.stopped);
    EXPECT_EQ(inverted.removed + inverted.added, 4);
    EXPECT_EQ(markedDays(), (QList<int>{2, 3, 7, 9}));
    StopAfter clearFive(5);
    const MarkChanges cleared = clearAllMarks(d.store(), {}, {}, &clearFive);
    EXPECT_TRUE(cleared.stopped);
    EXPECT_EQ(markedDays(), (QList<int>{7, 9}));
    EXPECT_FALSE(invertAllMarks(d.store(), {}, {}).stopped);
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

} // namespace
