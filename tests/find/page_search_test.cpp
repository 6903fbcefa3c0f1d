/*
 * Tests the find core below the windows: findWord's exact, case-sensitive search from an index,
 * the mapping of scope numbers, the find-next page list and the next page chosen from it, and a
 * hit's context row. It then tests findAll over a page store: hit order and positions, scopes,
 * marking, progress steps, read-ahead over many pages, reading threads that fail, and agreement
 * between its raw byte scan and a search of the decoded pages.
 */
#include "find/page_search.h"

#include "../diary/diary_fixture.h"
#include "support/failing_page_threads.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct WordCase
{
    const char16_t *text;
    const char16_t *word;
    // from is the index the search starts at; expected is the found index, or -1 for none.
    qsizetype from;
    qsizetype expected;
};

} // namespace

TEST(FindWord, searchesFromTheStart_exactAndCaseSensitive)
{
    // From 5 in "abcabc", "bc" is gone because it starts at 4. A start of 9, past the end of
    // "text", gives -1.
    const WordCase cases[] = {
        {u"abcabc", u"bc", 0, 1},
        {u"abcabc", u"bc", 3, 4},
        {u"abcabc", u"bc", 5, -1},
        {u"aaaa", u"aa", 2, 2},       // resumes after the selection, never inside it
        {u"Diary diary", u"diary", 0, 6},
        {u"ＡＢＣ", u"ａｂｃ", 0, -1}, // full width is not folded either
        {u"今日は晴れ", u"晴れ", 0, 3},
        {u"text", u"", 0, -1},        // an empty word is never found
        {u"text", u"t", 9, -1},
    };
    for (const WordCase &c : cases)
        EXPECT_EQ(findWord(QString::fromUtf16(c.text), QString::fromUtf16(c.word), c.from), c.expected)
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.word).toStdString();
}

TEST(FindScope, unknownValuesMeanAllPages)
{
    // Of the values tried, only 1 and 2 choose a narrower scope.
    EXPECT_EQ(findScopeFromInt(1), FindScope::ThisPage);
    EXPECT_EQ(findScopeFromInt(2), FindScope::MarkedPages);
    EXPECT_EQ(findScopeFromInt(3), FindScope::AllPages);
    EXPECT_EQ(findScopeFromInt(-1), FindScope::AllPages);
}

TEST(FindNextList, listsPagesHoldingTheWord_ascending_skippingOtherEntries)
{
    DiaryFixture fx;
    // Pages come out sorted by date though written out of order. The "雨" page, "._20000101" and
    // "notes" are left out; the last two hold the word but are not pages.
    fx.writePage(ymd(2001, 5, 2), "桜が咲いた");
    fx.writePage(ymd(1999, 1, 1), "桜");
    fx.writePage(ymd(2000, 3, 3), "雨");
    fx.writeRaw(u"._20000101"_s, "桜");
    fx.writeRaw(u"notes"_s, "桜");
    EXPECT_EQ(makeFindNextList(fx.store(), u"桜"_s, FindScope::AllPages),
              (QStringList{u"19990101"_s, u"20010502"_s}));
}

TEST(FindNextList, markedScope_takesOnlyMarkedPages)
{
    DiaryFixture fx;
    // The label 2 counts as marked, and a labelled page without the word is still left out.
    fx.writePage(ymd(2001, 1, 1), "word", 0);
    fx.writePage(ymd(2001, 1, 2), "word", 2);
    fx.writePage(ymd(2001, 1, 3), "none", 1);
    EXPECT_EQ(makeFindNextList(fx.store(), u"word"_s, FindScope::MarkedPages), QStringList{u"20010102"_s});
}

TEST(FindNextList, emptyWordOrMissingDiary_givesAnEmptyList)
{
    DiaryFixture fx;
    fx.writePage(ymd(2001, 1, 1), "word");
    EXPECT_TRUE(makeFindNextList(fx.store(), QString(), FindScope::AllPages).isEmpty());
    // A store whose diary folder does not exist gives an empty list.
    const PageStore missing(fx.diary() + u"/nowhere"_s, fx.data());
    EXPECT_TRUE(makeFindNextList(missing, u"word"_s, FindScope::AllPages).isEmpty());
}

TEST(ChooseNextPage, takesTheFirstLaterPage_elseWrapsToTheFirst)
{
    const QStringList rows{u"20000101"_s, u"20000301"_s, u"20000501"_s};
    struct Case
    {
        Date today;
        Date expected;
    } cases[] = {
        {ymd(1999, 12, 31), ymd(2000, 1, 1)},
        {ymd(2000, 1, 1), ymd(2000, 3, 1)},  // the page shown itself is not "later"
        {ymd(2000, 2, 15), ymd(2000, 3, 1)},
        {ymd(2000, 5, 1), ymd(2000, 1, 1)},
        {ymd(2030, 1, 1), ymd(2000, 1, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooseNextPage(rows, c.today), c.expected) << c.today.dayNumber();
    EXPECT_FALSE(chooseNextPage({}, ymd(2000, 1, 1)));
}

TEST(OccurrenceContext, fiftyCharactersFromTenBefore_withoutLineBreaks)
{
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QChar(u'a' + i % 26);
    // With 10 and 50, index 30 starts the row at 20, and index 3 clamps the start to 0.
    EXPECT_EQ(occurrenceContext(text, 10, 10, 50), text.left(50));
    EXPECT_EQ(occurrenceContext(text, 30, 10, 50), text.mid(20, 50));
    EXPECT_EQ(occurrenceContext(text, 3, 10, 50), text.left(50));
    EXPECT_EQ(occurrenceContext(u"ab\ncd\r\nef"_s, 3, 10, 50), u"abcdef"_s);
}

TEST(FindAll, everyOccurrence_pagesAscending_positionsFromOne_neverOverlapping)
{
    DiaryFixture fx;
    fx.writePage(ymd(2002, 2, 2), "aaaa");
    // \r counts as one character, so the hits in "xaa\ryaa" are at positions 2 and 6 from one, and
    // the context drops the break. "aaaa" gives positions 1 and 3; the page written second comes
    // first by date.
    fx.writePage(ymd(2001, 1, 1), "xaa\ryaa");
    PageStore store = fx.store();
    const FindAllResult r = findAll(store, {u"aa"_s, FindScope::AllPages, {}, false});
    ASSERT_EQ(r.hits.size(), 4u);
    EXPECT_EQ(r.hits[0].pageName, u"20010101"_s);
    EXPECT_EQ(r.hits[0].position, 2);
    EXPECT_EQ(r.hits[1].position, 6);
    EXPECT_EQ(r.hits[1].context, u"xaayaa"_s);
    EXPECT_EQ(r.hits[2].date, ymd(2002, 2, 2));
    EXPECT_EQ(r.hits[2].position, 1);
    EXPECT_EQ(r.hits[3].position, 3);
    EXPECT_EQ(fx.labelOf(ymd(2001, 1, 1)), 0); // nothing marked without the option
}

TEST(FindAll, scopes_thisPageAndMarkedPages)
{
    DiaryFixture fx;
    fx.writePage(ymd(2001, 1, 1), "word", 1);
    fx.writePage(ymd(2001, 1, 2), "word");
    PageStore store = fx.store();
    auto dates = [&](FindScope scope, Date ref) {
        std::vector<Date> out;
        for (const FindHit &h : findAll(store, {u"word"_s, scope, ref, false}).hits)
            out.push_back(h.date);
        return out;
    };
    EXPECT_EQ(dates(FindScope::ThisPage, ymd(2001, 1, 2)), std::vector<Date>{ymd(2001, 1, 2)});
    EXPECT_TRUE(dates(FindScope::ThisPage, ymd(2001, 1, 3)).empty()); // a day not written
    // MarkedPages ignores the reference date and takes only the labelled page.
    EXPECT_EQ(dates(FindScope::MarkedPages, {}), std::vector<Date>{ymd(2001, 1, 1)});
}

TEST(FindAll, markFound_marksPagesWithTheWordOnly_andReportsThem)
{
    DiaryFixture fx;
    fx.writePage(ymd(2001, 1, 1), "word word");
    fx.writePage(ymd(2001, 1, 2), "other");
    fx.writePage(ymd(2001, 1, 3), "word", 3);
    PageStore store = fx.store();
    // The last field turns marking on. It gives three hits on two pages; the page already labelled
    // 3 is reported in markedPages too, and the page without the word gets no label.
    const FindAllResult r = findAll(store, {u"word"_s, FindScope::AllPages, {}, true});
    ASSERT_EQ(r.hits.size(), 3u);
    EXPECT_TRUE(r.hits[0].marked && r.hits[1].marked && r.hits[2].marked);
    EXPECT_NE(fx.labelOf(ymd(2001, 1, 1)), 0);
    EXPECT_EQ(fx.labelOf(ymd(2001, 1, 2)), 0);
    EXPECT_NE(fx.labelOf(ymd(2001, 1, 3)), 0);
    EXPECT_EQ(r.markedPages, (std::vector<Date>{ymd(2001, 1, 1), ymd(2001, 1, 3)}));
    EXPECT_EQ(r.markFailures, 0);
    EXPECT_EQ(fx.bytesOf(ymd(2001, 1, 1)), QByteArray("word word")); // text untouched
}

TEST(FindAll, progressStepsEvery24thItem)
{
    DiaryFixture fx;
    for (int i = 0; i < 48; ++i)
        fx.writePage(ymd(2001, 1, 1).addDays(i), "x");
    PageStore store = fx.store();
    std::vector<int> steps;
    findAll(store, {u"x"_s, FindScope::AllPages, {}, false}, [&](int step, int) { steps.push_back(step); });
    // With 48 pages a step comes before the first page and after each 24th: 0, 24, 48.
    EXPECT_EQ(steps, (std::vector<int>{0, 24, 48}));
}

// A diary of more pages than one run of the read-ahead (1,000 days, the
// word on every seventh, every fifth marked, one page broken): the hits,
// their order, the marks, the progress and the find-next list are those of
// the page-by-page walk, in every scope.
TEST(FindAll, manyPages_readAhead_findsInOrderAsOnePageAtATime)
{
    DiaryFixture fx;
    const Date first = ymd(2001, 1, 1);
    for (int i = 0; i < 1000; ++i)
        fx.writePage(first.addDays(i), i % 7 == 0 ? "朝の桜と夜の桜" : (i == 500 ? "\xFF桜" : "雨"), i % 5 == 0 ? 1 : 0);
    PageStore store = fx.store();
    const auto expectedDays = [&](bool markedOnly) {
        std::vector<Date> days;
        for (int i = 0; i < 1000; ++i)
            if ((i % 7 == 0 || i == 500) && (!markedOnly || i % 5 == 0))
                days.push_back(first.addDays(i));
        return days;
    };
    for (const FindScope scope : {FindScope::AllPages, FindScope::MarkedPages}) {
        const bool markedOnly = scope == FindScope::MarkedPages;
        SCOPED_TRACE(markedOnly);
        std::vector<int> steps;
        const FindAllResult r =
            findAll(store, {u"桜"_s, scope, {}, false}, [&](int step, int) { steps.push_back(step); });
        std::vector<Date> days;
        QStringList positions;
        for (const FindHit &h : r.hits) {
            const qint64 day = h.date.dayNumber() - first.dayNumber();
            // Hits are grouped by page into one position string each, such as "3,7", to compare
            // the order within and across pages.
            if (days.empty() || days.back() != h.date)
                days.push_back(h.date);
            else
                positions.last() += u',';
            if (positions.size() < qsizetype(days.size()))
                positions << QString();
            positions.last() += QString::number(h.position);
            // Marking is off, so marked reports the label the page already had.
            EXPECT_EQ(h.marked, day % 5 == 0) << h.pageName.toStdString();
        }
        EXPECT_EQ(days, expectedDays(markedOnly));
        QStringList expectedPositions;
        for (const Date &d : days)
            expectedPositions << (d == first.addDays(500) ? u"2"_s : u"3,7"_s);
        EXPECT_EQ(positions, expectedPositions);
        std::vector<int> expectedSteps{0};
        // Both scopes step over all 1000 pages: 0, then every 24th up to 984, with no step at
        // 1000.
        for (int i = 24; i <= 1000; i += 24)
            expectedSteps.push_back(i);
        EXPECT_EQ(steps, expectedSteps);
        QStringList names;
        for (const Date &d : expectedDays(markedOnly))
            names << GetDate8Keta(d);
        EXPECT_EQ(makeFindNextList(store, u"桜"_s, scope), names);
    }
    std::vector<Date> thisPage;
    // Day 700 is a multiple of 7, so ThisPage gives its two hits.
    for (const FindHit &h : findAll(store, {u"桜"_s, FindScope::ThisPage, first.addDays(700), false}).hits)
        thisPage.push_back(h.date);
    EXPECT_EQ(thisPage, (std::vector<Date>{first.addDays(700), first.addDays(700)}));

    // With marking on, every page holding the word gets a label, page 500 and the pages already
    // labelled included; day 1 lacks the word and stays at 0.
    const FindAllResult marking = findAll(store, {u"桜"_s, FindScope::AllPages, {}, true});
    EXPECT_EQ(marking.markedPages, expectedDays(false));
    for (const Date &d : expectedDays(false))
        EXPECT_NE(fx.labelOf(d), 0);
    EXPECT_EQ(fx.labelOf(first.addDays(1)), 0);
}

// Reading threads that cannot open their handle or cannot be started are
// not there: find-all and the find-next list give what one thread finds,
// in every scope.
TEST(FindAll, manyPages_helpersThatCannotOpenOrStart_findWhatOneThreadFinds)
{
    DiaryFixture fx;
    const Date first = ymd(2001, 1, 1);
    for (int i = 0; i < 1000; ++i)
        fx.writePage(first.addDays(i), i % 7 == 0 ? "朝の桜と夜の桜" : "雨", i % 5 == 0 ? 1 : 0);
    PageStore store = fx.store();
    const auto found = [&](FindScope scope) {
        QStringList rows;
        for (const FindHit &h : findAll(store, {u"桜"_s, scope, {}, false}).hits)
            rows << u"%1 %2 %3 %4"_s.arg(h.pageName).arg(h.position).arg(h.marked).arg(h.context);
        // The find-next list is appended to the hit rows, so one comparison covers both.
        return rows << makeFindNextList(store, u"桜"_s, scope);
    };
    const QStringList all = found(FindScope::AllPages);
    const QStringList marked = found(FindScope::MarkedPages);
    // 143 multiples of 7 are below 1000, each page giving two hit rows and one list row; 29 of
    // them are multiples of 35, which are the marked ones.
    ASSERT_EQ(all.size(), 143 * 3);
    ASSERT_EQ(marked.size(), 29 * 3);
    for (const HelperFailure failure : kHelperFailures) {
        SCOPED_TRACE(nameOf(failure));
        // failing stays in effect until the end of the loop body, so both searches run under the
        // failure.
        const FailingPageThreads failing(failure);
        EXPECT_EQ(found(FindScope::AllPages), all);
        EXPECT_EQ(found(FindScope::MarkedPages), marked);
        // The failure count is checked only when scans use helper threads, since otherwise nothing
        // could fail.
        if (scansUseHelpers()) {
            EXPECT_GT(failing.failed(), 0);
        }
    }
}

// The search reads raw bytes and decodes only pages that may hold the word;
// what it finds must be exactly what a search of every decoded page finds,
// whatever line breaks, byte-order marks or broken bytes the pages hold.
TEST(FindAll, rawScan_findsWhatTheDecodedPagesHold)
{
    DiaryFixture fx;
    const QByteArray pages[] = {
        "ab\r\ncd",                 // CR LF: one line break in the text
        "ab\rcd",                   // CR: the stored form
        "ab\ncd",                   // a lone LF
        "\xEF\xBB\xBF" "ab",        // a byte-order mark in front
        "x\xFF" "ab\xE3\x81",       // bytes that are not UTF-8 around the word
        "\xE2\x80\xA8" "ab",        // a line separator
        "AB ab Ab",                 // case is exact
        "",                         // an empty file
    };
    for (int i = 0; i < int(std::size(pages)); ++i)
        fx.writePage(ymd(2010, 1, 1 + i), pages[i]);
    fx.makeFolder(u"20100120"_s); // a folder named like a page is no page
    PageStore store = fx.store();

    // Words that cross the line-break forms, hold the replacement character or a byte-order mark,
    // or differ only in case.
    const QString words[] = {u"ab"_s, u"b\nc"_s, u"\n"_s, u"\uFFFDab"_s, u"\uFEFFab"_s, u"AB"_s, u"cd"_s};
    for (const QString &word : words) {
        QStringList expected;
        for (int i = 0; i < int(std::size(pages)); ++i) {
            const QString body = store.read(ymd(2010, 1, 1 + i)).body;
            // Expected hits come from reading each decoded page through the store and running
            // findWord from the end of each hit, with positions counted from one.
            for (qsizetype at = findWord(body, word, 0); at >= 0; at = findWord(body, word, at + word.size()))
                expected << GetDate8Keta(ymd(2010, 1, 1 + i)) + u':' + QString::number(at + 1);
        }
        QStringList found;
        for (const FindHit &hit : findAll(store, {word, FindScope::AllPages, {}, false}).hits)
            found << hit.pageName + u':' + QString::number(hit.position);
        EXPECT_EQ(found, expected) << word.toStdString();

        QStringList expectedPages;
        // The first eight characters of a row name its page, giving the pages in hit order without
        // repeats.
        for (const QString &row : expected)
            if (!expectedPages.contains(row.left(8)))
                expectedPages << row.left(8);
        EXPECT_EQ(makeFindNextList(store, word, FindScope::AllPages), expectedPages) << word.toStdString();
    }
}
