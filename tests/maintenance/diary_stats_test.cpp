#include "maintenance/diary_stats.h"

#include "app/page_names.h"
#include "diary/strip_turn.h"
#include "maintenance/export_backup.h"
#include "support/failing_page_threads.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DiaryStatsTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(diary()); }
    QString diary() const { return dir.path() + u"/Diary"_s; }
    void page(const QString &name, const QString &text) const
    {
        QFile f(diary() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QStringList lines(const DiaryStats &s) const { return diaryStatsText(s, u"題"_s, u"私"_s).split(u'\r'); }
    QTemporaryDir dir;
};

TEST_F(DiaryStatsTest, emptyOrMissingDiary_hasNothingToCount)
{
    EXPECT_FALSE(computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1)));
    EXPECT_FALSE(computeDiaryStats(dir.path() + u"/none"_s, Date::fromYmd(2024, 3, 1)));
    page(u"readme"_s, u"x"_s);
    page(u"other"_s, u"y"_s);
    EXPECT_FALSE(computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1)));
}

TEST_F(DiaryStatsTest, onePageWrittenToday_givesItsLengthEverywhereAndFullRate)
{
    page(u"20240301"_s, u"あいうえお\rかきく"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1));
    ASSERT_TRUE(s);
    const QString day = systemShortDate(Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(lines(*s),
              (QStringList{u"題"_s, u"私"_s, day, day, u"9"_s, u"9 (字/日)"_s, u"9（"_s + day + u'）',
                           u"9（"_s + day + u'）', u"100 ％（1日/1日中）"_s, QString()}));
}

TEST_F(DiaryStatsTest, charactersBeyondTheBasicPlane_countOnceEach)
{
    page(u"20240301"_s, u"𠮷a"_s);
    page(u"20240302"_s, u"😀😀\r𠮷"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->total, 6);
    EXPECT_EQ(s->longest, 4);
    EXPECT_EQ(s->shortest, 2);
    EXPECT_EQ(lines(*s).at(5), u"3 (字/日)"_s);
}

TEST_F(DiaryStatsTest, ties_nameTheLaterPageWithTheMark)
{
    page(u"20240301"_s, u"aaaaa"_s);
    page(u"20240302"_s, u"bbbbb"_s);
    page(u"20240303"_s, u"ccccccc"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 10));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->longestDate, systemShortDate(Date::fromYmd(2024, 3, 3)));
    EXPECT_EQ(s->shortestDate, systemShortDate(Date::fromYmd(2024, 3, 2)) + u" a.o.d."_s);
    EXPECT_EQ(lines(*s).at(5), u"5.6 (字/日)"_s);     // 17 / 3
    EXPECT_EQ(lines(*s).at(8), u"30 ％（3日/10日中）"_s);
}

TEST_F(DiaryStatsTest, itemsThatAreNotPages_neitherCountNorBoundTheDays)
{
    page(u"0000"_s, u"sorts first"_s);
    page(u"20240301"_s, u"abc"_s);
    page(u"zzz"_s, u"sorts last"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pages, 1);
    EXPECT_EQ(s->total, 3);
    EXPECT_EQ(s->firstDay, Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(s->lastDay, Date::fromYmd(2024, 3, 1));
}

TEST_F(DiaryStatsTest, aFolderNamedLikeAPage_isPassedOver)
{
    page(u"20240301"_s, u"abc"_s);
    QDir().mkpath(diary() + u"/20240302"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pages, 1);
    EXPECT_EQ(s->lastDay, Date::fromYmd(2024, 3, 1));
}

TEST_F(DiaryStatsTest, charactersAreCountedAsCharactersNotUtf16Units)
{
    page(u"20240301"_s, u"𠮷a\r"_s);
    const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->total, 3);
}

// A page is counted on its bytes: valid UTF-8 a character per sequence,
// anything else as the decoder reads it. The edges of each sequence length,
// and the forms that only look valid (overlong, surrogate, beyond U+10FFFF,
// cut off), each alone on a page.
TEST_F(DiaryStatsTest, pageBytes_countAsTheDecoderReadsThem)
{
    const struct
    {
        QByteArray bytes;
        qint64 characters;
    } cases[] = {
        {"ab\r\n", 4},                                   // a line end of two is two as stored
        {"\xC2\x80\xDF\xBF", 2},                          // two-byte, lowest and highest
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80", 3},       // leads with a narrower second byte
        {"\xE3\x81\x82\xEF\xBF\xBF", 2},                  // the common range, a noncharacter too
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 2},          // four-byte, lowest and highest
        {"a\xC0\xAF" "b", 4},                               // overlong two-byte
        {"a\xE0\x9F\xBF" "b", 5},                           // overlong three-byte
        {"a\xED\xA0\x80" "b", 5},                           // a surrogate
        {"a\xF4\x90\x80\x80" "b", 6},                       // beyond U+10FFFF
        {"a\xF5\x80\x80\x80", 5},                          // no lead byte
        {"a\x80" "b", 3},                                   // a lone continuation
        {"\xE3\x81\x82\xE3\x81", 3},                       // cut at the end
        {"\xE3\x81" "a", 3},                                // cut in the middle
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        QFile f(diary() + u"/20240301"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->total, c.characters);
    }
}

// More pages than one run of the counting threads: the figures, the pages
// that name the longest and the shortest (the later of equals, marked) and
// the progress are those of counting one page after another.
TEST_F(DiaryStatsTest, manyPages_countedTogether_giveTheFiguresOfOnePageAtATime)
{
    const Date first = Date::fromYmd(2001, 1, 1);
    qint64 total = 0;
    for (int i = 0; i < 1000; ++i) {
        const int n = i == 300 || i == 700 ? 60 : i % 50 + 1;
        total += n;
        page(GetDate8Keta(first.addDays(i)), QString(n, u'字'));
    }
    QList<int> told;
    const auto s = computeDiaryStats(diary(), first.addDays(999), [&](int i, int n) {
        told << i;
        EXPECT_EQ(n, 1000);
    });
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pages, 1000);
    EXPECT_EQ(s->total, total);
    EXPECT_EQ(s->longest, 60);
    EXPECT_EQ(s->longestDate, systemShortDate(first.addDays(700)) + u" a.o.d."_s);
    EXPECT_EQ(s->shortest, 1);
    EXPECT_EQ(s->shortestDate, systemShortDate(first.addDays(950)) + u" a.o.d."_s);
    QList<int> expected;
    for (int i = 30; i <= 1000; i += 30)
        expected << i;
    EXPECT_EQ(told, expected);
}

// Counting threads that cannot open their handle or cannot be started are
// not there: no page of their share counts as empty, and the figures are
// those of one thread.
TEST_F(DiaryStatsTest, manyPages_helpersThatCannotOpenOrStart_giveTheFiguresOfOneThread)
{
    const Date first = Date::fromYmd(2001, 1, 1);
    qint64 total = 0;
    for (int i = 0; i < 1000; ++i) {
        total += i % 50 + 1;
        page(GetDate8Keta(first.addDays(i)), QString(i % 50 + 1, u'字'));
    }
    const auto figures = [&] {
        const auto s = computeDiaryStats(diary(), first.addDays(999));
        return s ? lines(*s) : QStringList();
    };
    const QStringList expected = figures();
    ASSERT_EQ(expected.value(4), QString::number(total));
    ASSERT_EQ(expected.value(7), u"1（"_s + systemShortDate(first.addDays(950)) + u" a.o.d.）"_s);
    for (const HelperFailure failure : kHelperFailures) {
        SCOPED_TRACE(nameOf(failure));
        const FailingPageThreads failing(failure);
        EXPECT_EQ(figures(), expected);
        if (scansUseHelpers()) {
            EXPECT_GT(failing.failed(), 0);
        }
    }
}

TEST_F(DiaryStatsTest, firstPageAfterToday_neverDividesByZero)
{
    page(u"20240302"_s, u"abc"_s);
    auto s = computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->days, 0);
    EXPECT_EQ(lines(*s).at(8), u"0 ％（1日/0日中）"_s);
    s = computeDiaryStats(diary(), Date::fromYmd(2024, 2, 28));
    EXPECT_EQ(lines(*s).at(8), u"-50 ％（1日/-2日中）"_s);
}

TEST(DiaryStatsFormat, hugeTotals_doNotOverflowTheAverage)
{
    DiaryStats s;
    s.pages = 2;
    s.total = 300000000;
    s.days = 2;
    EXPECT_EQ(diaryStatsText(s, {}, {}).split(u'\r').at(5), u"150000000 (字/日)"_s);
}

TEST_F(DiaryStatsTest, progress_isToldAtEveryThirtiethItemOnly)
{
    for (int i = 1; i <= 60; ++i)
        page(u"202401%1"_s.arg(i, 2, 10, QChar(u'0')), u"x"_s); // days past 31 are items, not pages
    QList<int> told;
    computeDiaryStats(diary(), Date::fromYmd(2024, 3, 1), [&](int i, int n) {
        told << i;
        EXPECT_EQ(n, 60);
    });
    EXPECT_EQ(told, (QList<int>{30, 60}));
}

} // namespace

// The strip's hint, the statistics and the export each show a short date:
// all three write the system's short date form, the same text for a day.
TEST_F(DiaryStatsTest, shortDate_isTheSystemsFormInTheStripHintTheStatisticsAndTheExport)
{
    const Date day = Date::fromYmd(2025, 11, 3);
    const QString expected = QLocale::system().toString(QDate(2025, 11, 3), QLocale::ShortFormat);

    StripTurn turn;
    turn.unit = StripTurn::Unit::Day;
    turn.count = 3;
    turn.forward = true;
    EXPECT_EQ(stripHint(day.addDays(-3), turn), u"3日後のページ（"_s + expected + u"）を開きます。"_s);

    page(u"20251103"_s, u"abc"_s);
    const auto s = computeDiaryStats(diary(), day);
    ASSERT_TRUE(s);
    EXPECT_EQ(lines(*s).at(2), expected);
    EXPECT_EQ(lines(*s).at(3), expected);
    EXPECT_EQ(s->longestDate, expected);

    EXPECT_EQ(exportRecord(u"20251103"_s, "abc"), expected.toUtf8() + "\rabc\r\r");
}
