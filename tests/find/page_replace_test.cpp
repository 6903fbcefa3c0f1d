/*
 * Tests the pure replace helpers and the page walk used by replace-all. It checks the text
 * replaceEveryOccurrence returns with its row for each replacement, the wording of the
 * confirmation question and title by scope, and the pages forEachPageHolding visits, their order
 * and its progress steps. Cases are tables of UTF-16 literals turned into QString by q.
 */
#include "find/page_replace.h"
#include "find/page_search.h"

#include "../diary/diary_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One expected replacement: the index in the text as edited up to then, and its row before and
// after the edit.
struct Expected
{
    qsizetype index;
    const char16_t *before;
    const char16_t *after;
};

struct ReplaceCase
{
    const char *name;
    const char16_t *text;
    const char16_t *word;
    const char16_t *replacement;
    const char16_t *result;
    std::vector<Expected> replacements;
};

QString q(const char16_t *s)
{
    // Without a size, fromUtf16 reads up to the terminating zero, which every literal here has.
    return QString::fromUtf16(s);
}

} // namespace

TEST(ReplaceEveryOccurrence, replacesLeftToRight_withThirtyCharactersFromSixBefore)
{
    // Each row starts 6 characters before the index, or at 0, runs 30 characters and drops line
    // breaks. In the second case, index 10 starts the row at 4, and the after row is one longer
    // because "YY" replaces "X".
    const ReplaceCase cases[] = {
        {"two occurrences, the second found in the text as edited",
         u"cat and cat",
         u"cat",
         u"dog",
         u"dog and dog",
         {{0, u"cat and cat", u"dog and cat"}, {8, u"g and cat", u"g and dog"}}},
        {"a window of 30 from 6 before",
         u"0123456789Xabcdefghijklmnopqrstuvwxyz",
         u"X",
         u"YY",
         u"0123456789YYabcdefghijklmnopqrstuvwxyz",
         {{10, u"456789Xabcdefghijklmnopqrstuvw", u"456789YYabcdefghijklmnopqrstuvw"}}},
        {"within the first six characters the window starts at the first one",
         u"ab猫cdefghijklmnopqrstuvwxyz0123456789",
         u"猫",
         u"犬",
         u"ab犬cdefghijklmnopqrstuvwxyz0123456789",
         {{2, u"ab猫cdefghijklmnopqrstuvwxyz012", u"ab犬cdefghijklmnopqrstuvwxyz012"}}},
        {"line breaks are taken out of both stretches",
         u"ab\ncat\r\nx",
         u"cat",
         u"dog",
         u"ab\ndog\r\nx",
         {{3, u"abcatx", u"abdogx"}}},
        {"an empty replacement deletes, and a page can end empty",
         u"cat",
         u"cat",
         u"",
         u"",
         {{0, u"cat", u""}}},
        {"a replacement holding the word is not replaced again in the page",
         u"aa",
         u"a",
         u"ab",
         u"abab",
         {{0, u"aa", u"aba"}, {2, u"aba", u"abba"}}},
        {"occurrences never overlap",
         u"aaaa",
         u"aa",
         u"b",
         u"bb",
         {{0, u"aaaa", u"baa"}, {1, u"baa", u"bb"}}},
        {"a deletion that joins a new occurrence before the caret leaves it",
         u"aabb",
         u"ab",
         u"",
         u"ab",
         {{1, u"aabb", u"ab"}}},
        {"a word running past the window is replaced in the page, not in the row",
         u"123456wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwz",
         u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
         u"R",
         u"123456Rz",
         {{6, u"123456wwwwwwwwwwwwwwwwwwwwwwww", u"123456wwwwwwwwwwwwwwwwwwwwwwww"}}},
        {"no occurrence", u"dog", u"cat", u"x", u"dog", {}},
        {"an empty word replaces nothing", u"dog", u"", u"x", u"dog", {}},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Indices are in the text as already edited, so the first case's second "cat" is at 8 in
        // "dog and cat", and "aaaa" gives 0 and then 1 in "baa".
        const PageReplacement r = replaceEveryOccurrence(q(c.text), q(c.word), q(c.replacement));
        EXPECT_EQ(r.text, q(c.result));
        ASSERT_EQ(r.replacements.size(), c.replacements.size());
        for (size_t i = 0; i < c.replacements.size(); ++i) {
            EXPECT_EQ(r.replacements[i].index, c.replacements[i].index) << i;
            EXPECT_EQ(r.replacements[i].before, q(c.replacements[i].before)) << i;
            EXPECT_EQ(r.replacements[i].after, q(c.replacements[i].after)) << i;
        }
    }
}

TEST(ReplaceEveryOccurrence, theIndicesReplayTheEditsOnTheOriginalText)
{
    // The window selects each index in turn and puts the replacement there;
    // doing the same on the original text must give the result.
    const QString text = u"桜の下で桜を見る。桜桜。"_s;
    const PageReplacement r = replaceEveryOccurrence(text, u"桜"_s, u"さくら"_s);
    QString replayed = text;
    for (const Replacement &one : r.replacements) {
        // Each index must point at "桜" in the text as replayed so far, which holds only if it
        // counts the earlier replacements lengthening the text.
        ASSERT_EQ(replayed.mid(one.index, 1), u"桜"_s);
        replayed.replace(one.index, 1, u"さくら"_s);
    }
    EXPECT_EQ(replayed, r.text);
    // The text holds "桜" four times, adjacent pairs included.
    EXPECT_EQ(r.replacements.size(), 4u);
}

TEST(ReplaceAllWording, questionAndTitle_byScopeAndByAnEmptyReplacement)
{
    struct Case
    {
        int scope;
        const char16_t *replacement;
        const char16_t *question;
    };
    // Scopes 0, 1 and 2 name their pages, and other values give no prefix. A replacement puts the
    // scope on its own line with \r, while a deletion runs the scope into the sentence.
    const Case cases[] = {
        {0, u"犬", u"すべてのページの\r「猫」を「犬」に置き換えます。\rよろしいですか。"},
        {1, u"犬", u"このページの\r「猫」を「犬」に置き換えます。\rよろしいですか。"},
        {2, u"犬", u"チェックのあるページの\r「猫」を「犬」に置き換えます。\rよろしいですか。"},
        {7, u"犬", u"\r「猫」を「犬」に置き換えます。\rよろしいですか。"},
        {0, u"", u"すべてのページの「猫」を削除します。\rよろしいですか。"},
        {1, u"", u"このページの「猫」を削除します。\rよろしいですか。"},
        {2, u"", u"チェックのあるページの「猫」を削除します。\rよろしいですか。"},
        {-1, u"", u"「猫」を削除します。\rよろしいですか。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replaceAllQuestion(c.scope, u"猫"_s, q(c.replacement)), q(c.question)) << c.scope;
    EXPECT_EQ(replaceAllTitle(u"猫"_s, u"犬"_s, 3), u"Replace :「猫」→「犬」（3)"_s);
    EXPECT_EQ(replaceAllTitle(u"猫"_s, QString(), 0), u"Replace :「猫」→＜削除＞（0）"_s);
}

TEST(ForEachPageHolding, visitsThePagesOfTheScope_ascending_withAStepForEveryItem)
{
    DiaryFixture fx;
    // Pages of four days; the first three are written out of order, and the second and third are
    // labelled. The "notes" file holds the word but is not a page.
    fx.writePage(ymd(2001, 1, 3), "猫", 1);
    fx.writePage(ymd(2001, 1, 1), "猫と猫");
    fx.writePage(ymd(2001, 1, 2), "犬", 1);
    fx.writePage(ymd(2001, 1, 4), "猫");
    fx.writeRaw(u"notes"_s, "猫");
    struct Case
    {
        FindScope scope;
        Date reference;
        std::vector<Date> visited;
    };
    // AllPages ignores the reference and visits days 1, 3 and 4, which hold "猫". ThisPage visits
    // only a reference that holds it. MarkedPages skips the labelled day 2 because it lacks the
    // word.
    const Case cases[] = {
        {FindScope::AllPages, ymd(2001, 1, 2), {ymd(2001, 1, 1), ymd(2001, 1, 3), ymd(2001, 1, 4)}},
        {FindScope::ThisPage, ymd(2001, 1, 3), {ymd(2001, 1, 3)}},
        {FindScope::ThisPage, ymd(2001, 1, 2), {}},
        {FindScope::ThisPage, ymd(2001, 2, 1), {}}, // a day not written
        {FindScope::MarkedPages, ymd(2001, 1, 1), {ymd(2001, 1, 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.scope));
        std::vector<Date> visited;
        QList<std::pair<int, int>> steps;
        forEachPageHolding(
            fx.store(), u"猫"_s, c.scope, c.reference,
            [&](int step, int count) {
                steps.append({step, count});
            },
            [&](const Date &d) {
                visited.push_back(d);
                return true;
            });
        EXPECT_EQ(visited, c.visited);
        // Every scope reports steps 0 to 4 out of 4, one for each page file, however many pages it
        // visits.
        EXPECT_EQ(steps, (QList<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    }
}

TEST(ForEachPageHolding, aVisitMayDeleteItsPage_andFalseStopsTheWalk)
{
    DiaryFixture fx;
    fx.writePage(ymd(2001, 1, 1), "猫");
    fx.writePage(ymd(2001, 1, 2), "猫");
    fx.writePage(ymd(2001, 1, 3), "猫");
    PageStore store = fx.store();
    std::vector<Date> visited;
    // No progress callback is passed. Each visit empties its page, which deletes it, and returning
    // false after the second visit ends the walk, so the third page survives.
    forEachPageHolding(store, u"猫"_s, FindScope::AllPages, {}, {}, [&](const Date &d) {
        visited.push_back(d);
        EXPECT_TRUE(store.write(d, QString()).ok); // an emptied page goes
        return visited.size() < 2;
    });
    EXPECT_EQ(visited, (std::vector<Date>{ymd(2001, 1, 1), ymd(2001, 1, 2)}));
    EXPECT_FALSE(fx.has(ymd(2001, 1, 1)));
    EXPECT_TRUE(fx.has(ymd(2001, 1, 3)));
}
