#include "contents/contents_list.h"

#include "app/page_names.h"
#include "app/characters.h"
#include "diary/page_file.h"
#include "diary/page_store.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "support/failing_page_threads.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class ContentsFixture : public ::testing::Test
{
protected:
    QTemporaryDir root;
    PageStore store{root.filePath(u"Diary"_s), root.filePath(u"Data"_s)};
    ContentsBuilder builder{store};

    void SetUp() override
    {
        QDir().mkpath(store.diaryFolder());
        QDir().mkpath(store.dataFolder());
    }
    void page(int y, int m, int d, const QString &body, int label = 0)
    {
        const Date date = Date::fromYmd(y, m, d);
        ASSERT_TRUE(store.write(date, body).ok);
        if (label) {
            ASSERT_EQ(SetFileLabel(store.GetPageFile(date), label), 0);
        }
    }
    QString cachePath(const QString &name) const { return QDir(builder.cacheFolder()).filePath(name); }
    QList<ContentsRow> all() const { return builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2037, 12, 31), false); }
};

QStringList shown(const QList<ContentsRow> &rows)
{
    QStringList out;
    for (const ContentsRow &r : rows)
        out << (r.marked ? u"1"_s : u"0"_s) + u' ' + r.year + u'-' + r.month + u'-' + r.day + u' ' + r.count + u' ' + r.excerpt;
    return out;
}

} // namespace

TEST(ContentsExcerpt, cutsFirstThenRemovesReturnsAndIdeographicSpaces)
{
    const QString tenThenCr = QString(10, u'a') + u'\r' + QString(189, u'b');
    EXPECT_EQ(contentsExcerpt(tenThenCr, true), u"　"_s + QString(10, u'a') + QString(83, u'b'));
    EXPECT_EQ(contentsExcerpt(QString(94, u'\r') + u"後の本文"_s, true), u"（本文なし）"_s);
    EXPECT_EQ(contentsExcerpt(u"　\r\n　"_s, false), u"（本文なし）"_s);
    EXPECT_EQ(contentsExcerpt(u"一\n二"_s, false), u"一二"_s);
    EXPECT_EQ(contentsExcerpt(QString(), true), u"（本文なし）"_s);
    EXPECT_EQ(contentsExcerpt(u"\r\r\r"_s + QString(197, u'x'), false), QString(91, u'x'));
}

TEST(ContentsExcerpt, neverSplitsACharacterOutsideTheBasicPlane)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString text = QString(93, u'a') + emoji + u"z"_s;
    EXPECT_EQ(contentsExcerpt(text, false), QString(93, u'a') + emoji);
    EXPECT_EQ(characterCount(text), 95);
}

TEST(ListCashCodec, roundTripsRowsWithCarriageReturnLineEnds)
{
    QList<ContentsRow> rows = {{true, u"2005"_s, u"3"_s, u"7"_s, u"12"_s, u"　一行目\t二行目"_s, true},
                               {false, u"2005"_s, u"3"_s, u"9"_s, u"0"_s, u"（本文なし）"_s, true}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ListCash::write(buffer, rows));
    EXPECT_EQ(buffer.data().count('\r'), 14);
        buffer.close();
    buffer.open(QIODevice::ReadOnly);
    const QList<ContentsRow> back = ListCash::read(buffer);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(shown(back), shown(rows));
}

TEST(ListCashCodec, writesEachCellAsItsUtf8WithTheCarriageReturnsOfTheFirstWordsTakenOut)
{
    QString halfPair = u"a"_s;
    halfPair.append(QChar(0xD800));
    const QString excerpts[] = {u"ascii"_s, u"é ñ"_s, u"　一行目"_s, u"𠮷と𩸽"_s, u"a\rb"_s, halfPair, QString()};
    for (const QString &excerpt : excerpts) {
        const ContentsRow row{false, u"2005"_s, u"3"_s, u"7"_s, u"1234"_s, excerpt, true};
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(ListCash::write(buffer, {row}));
        const QByteArray expected = "0\r2005\r3\r7\r1234\r" + QString(excerpt).remove(u'\r').toUtf8() + "\r\r";
        EXPECT_EQ(buffer.data(), expected) << excerpt.toStdString();
    }
}

TEST(ListCashCodec, cutRecordsAreKeptOnlyWithTheirMonth)
{
    struct Case
    {
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"", 0},
        {"1\r2005\r", 0},                         // cut before the month line
        {"1\r2005\r3\r", 1},                       // cut after it: kept, cells empty
        {"0\r2005\r3\r1\r5\r　abc\r\r1\r2005", 1}, // second record cut before its month
    };
    for (Case &c : cases) {
        QBuffer buffer(&c.bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(ListCash::read(buffer).size(), c.rows) << c.bytes.constData();
    }
}

TEST(ListCashCodec, namesOnlyValidMonths)
{
    EXPECT_EQ(ListCash::fileName(2005, 3), u"200503"_s);
    EXPECT_EQ(ListCash::fileName(2005, 12), u"200512"_s);
    EXPECT_TRUE(ListCash::fileName(2005, 13).isEmpty());
    EXPECT_TRUE(ListCash::fileName(2005, 0).isEmpty());
    EXPECT_TRUE(ListCash::fileName(99, 1).isEmpty());
}

TEST_F(ContentsFixture, emptyDiaryListsNothingAndWritesNoCache)
{
    EXPECT_TRUE(all().isEmpty());
    EXPECT_TRUE(QDir(builder.cacheFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ContentsFixture, buildsRowsSkipsStrayFilesAndWritesOneCachePerMonth)
{
    page(2005, 3, 7, u"春の日"_s, 1);
    page(2005, 3, 9, u"雨"_s);
    page(2005, 4, 1, u"新年度"_s, 3);
    QFile stray(QDir(store.diaryFolder()).filePath(u".DS_Store"_s));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    const QList<ContentsRow> rows = all();
    EXPECT_EQ(shown(rows), (QStringList{u"1 2005-3-7 3 　春の日"_s, u"0 2005-3-9 1 　雨"_s, u"1 2005-4-1 3 　新年度"_s}));
    EXPECT_TRUE(rows.at(0).fromPage);
    EXPECT_TRUE(QFile::exists(cachePath(u"200503"_s)));
    EXPECT_TRUE(QFile::exists(cachePath(u"200504"_s)));

    // The second build reads the caches and shows the same rows.
    const QList<ContentsRow> again = all();
    EXPECT_EQ(shown(again), shown(rows));
    EXPECT_FALSE(again.at(0).fromPage);
}

// A page that cannot be read is listed as an empty one, but its month is
// not cached: the list would pass its count check and show the page empty
// at every later opening. Once the page can be read, its month shows it and
// is cached.
TEST_F(ContentsFixture, aPageThatCannotBeRead_leavesItsMonthUncached)
{
    page(2005, 3, 7, u"一"_s);
    page(2005, 3, 8, u"二"_s);
    page(2005, 4, 1, u"三"_s);
    {
        PageScan::SystemCallsGuard guard;
        auto &calls = PageScan::systemCalls();
        calls.openAt = [openAt = calls.openAt](int folderFd, const char *name, int flags) {
            if (std::strcmp(name, "20050307") != 0)
                return openAt(folderFd, name, flags);
            errno = EIO;
            return -1;
        };
        EXPECT_EQ(shown(all()), (QStringList{u"0 2005-3-7 0 （本文なし）"_s, u"0 2005-3-8 1 　二"_s,
                                             u"0 2005-4-1 1 　三"_s}));
        EXPECT_FALSE(QFile::exists(cachePath(u"200503"_s)));
        EXPECT_TRUE(QFile::exists(cachePath(u"200504"_s)));
    }
    const QStringList whole{u"0 2005-3-7 1 　一"_s, u"0 2005-3-8 1 　二"_s, u"0 2005-4-1 1 　三"_s};
    EXPECT_EQ(shown(all()), whole);
    EXPECT_TRUE(QFile::exists(cachePath(u"200503"_s)));
    EXPECT_EQ(shown(all()), whole);
}

TEST_F(ContentsFixture, aStaleCacheIsUsedUntilDeletedAndAWrongCountIsRebuilt)
{
    page(2005, 3, 7, u"一"_s);
    all();
    // A mark changed without deleting the cache still shows the cached row.
    ASSERT_EQ(SetFileLabel(store.GetPageFile(Date::fromYmd(2005, 3, 7)), 1), 0);
    EXPECT_FALSE(all().at(0).marked);
    builder.DelListCash(Date::fromYmd(2005, 3, 31));
    EXPECT_FALSE(QFile::exists(cachePath(u"200503"_s)));
    EXPECT_TRUE(all().at(0).marked);

    // A page that appeared behind the cache's back makes its month rebuilt.
    page(2005, 3, 20, u"二"_s);
    EXPECT_EQ(all().size(), 2);
}

TEST_F(ContentsFixture, aDamagedCacheIsKeptAsideOnceAndRebuiltFromThePages)
{
    // Each is one record per page of March 2005 (two pages), but not as the
    // diary writes it: the count alone would take it as it is.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut inside the last record", "0\r2005\r3\r7\r1\r　一\r\r0\r2005\r3\r9\r"},
        {"the last record a line short", "0\r2005\r3\r7\r1\r　一\r\r0\r2005\r3\r9\r1\r　二\r"},
        {"not UTF-8", "0\r2005\r3\r7\r1\r\xff\xfe\r\r0\r2005\r3\r9\r1\r　二\r\r"},
        {"another month's rows", "0\r2005\r4\r7\r1\r　一\r\r0\r2005\r4\r9\r1\r　二\r\r"},
        {"a mark that is no mark", "x\r2005\r3\r7\r1\r　一\r\r0\r2005\r3\r9\r1\r　二\r\r"},
        {"a day that is no day", "0\r2005\r3\r07\r1\r　一\r\r0\r2005\r3\r9\r1\r　二\r\r"},
        {"a count that is no number", "0\r2005\r3\r7\rone\r　一\r\r0\r2005\r3\r9\r1\r　二\r\r"},
    };
    page(2005, 3, 7, u"一"_s, 1);
    page(2005, 3, 9, u"二"_s);
    const QStringList fromPages{u"1 2005-3-7 1 　一"_s, u"0 2005-3-9 1 　二"_s};
    ASSERT_EQ(shown(all()), fromPages);
    const QByteArray whole = [&] {
        QFile f(cachePath(u"200503"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DamagedFile::takeNotices();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile cache(cachePath(u"200503"_s));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cache.write(c.bytes);
        cache.close();

        EXPECT_EQ(shown(all()), fromPages);
        const QString copy = DamagedFile::copyName(u"List 200503"_s, c.bytes);
        QFile kept(QDir(store.dataFolder()).filePath(copy));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), whole);
        cache.close();
        EXPECT_EQ(DamagedFile::takeNotices(), QStringList{DamagedFile::notice(u"List 200503"_s, copy)});

        // The rebuilt cache is whole: the next list takes it, told nothing.
        const QList<ContentsRow> again = all();
        EXPECT_EQ(shown(again), fromPages);
        EXPECT_FALSE(again.at(0).fromPage);
        EXPECT_TRUE(DamagedFile::takeNotices().isEmpty());
    }
}

TEST_F(ContentsFixture, aWholeCacheOfAnotherCountIsRebuiltWithoutACopy)
{
    page(2005, 3, 7, u"一"_s);
    all();
    page(2005, 3, 9, u"二"_s);
    DamagedFile::takeNotices();
    EXPECT_EQ(all().size(), 2);
    EXPECT_TRUE(DamagedFile::takeNotices().isEmpty());
    for (const QString &name : QDir(store.dataFolder()).entryList(QDir::Files))
        EXPECT_FALSE(DamagedFile::isDamagedCopy(name)) << name.toStdString();
}

TEST_F(ContentsFixture, markedListTakesOnlyLabelOneAndLeavesTheCachesAlone)
{
    page(2005, 3, 7, u"一"_s, 1);
    page(2005, 3, 8, u"二"_s, 2);
    page(2005, 3, 9, u"三"_s);
    const QList<ContentsRow> rows = builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2037, 12, 31), true);
    EXPECT_EQ(shown(rows), (QStringList{u"1 2005-3-7 1 　一"_s}));
    EXPECT_FALSE(QFile::exists(cachePath(u"200503"_s)));
}

// When no page can be opened nothing says which are checked: the checked
// list shows them as the whole list does instead of leaving them out.
TEST_F(ContentsFixture, markedList_pagesThatCannotBeOpened_areListedAsTheWholeListShowsThem)
{
    page(2005, 3, 7, u"一"_s, 1);
    page(2005, 3, 8, u"二"_s);
    store.pageNumbers(); // listed while descriptors are there
    // Room for exactly one more descriptor: the diary folder's.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree) + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const QList<ContentsRow> marked =
        builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2037, 12, 31), true);
    const QList<ContentsRow> whole = all();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const QStringList unreadable{u"0 2005-3-7 0 （本文なし）"_s, u"0 2005-3-8 0 （本文なし）"_s};
    EXPECT_EQ(shown(whole), unreadable);
    EXPECT_EQ(shown(marked), unreadable);
}

TEST_F(ContentsFixture, rangeListsOnlyItsMonthsAndDelListCashSparesLinks)
{
    page(2005, 1, 31, u"一"_s);
    page(2005, 2, 1, u"二"_s);
    page(2005, 3, 1, u"三"_s);
    const QList<ContentsRow> feb = builder.flatList(Date::fromYmd(2005, 2, 1), Date::fromYmd(2005, 2, 28), false);
    EXPECT_EQ(shown(feb), (QStringList{u"0 2005-2-1 1 　二"_s}));

    const QString target = root.filePath(u"keep"_s);
    QFile keep(target);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QFile::remove(cachePath(u"200502"_s));
    ASSERT_TRUE(QFile::link(target, cachePath(u"200502"_s)));
    builder.DelListCash(Date::fromYmd(2005, 2, 1));
    EXPECT_TRUE(QFileInfo(cachePath(u"200502"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(ContentsFixture, rangeStartingAndEndingMidMonth_listsExactlyTheRange_cachedOrNot)
{
    page(2024, 3, 1, u"一"_s);
    page(2024, 3, 7, u"七"_s);
    page(2024, 3, 20, u"二十"_s);
    page(2024, 4, 2, u"四月"_s);
    const QStringList expected{u"0 2024-3-20 2 　二十"_s};
    // Built from the pages, then again from the month's cache.
    for (int round = 0; round < 2; ++round) {
        const auto rows = builder.flatList(Date::fromYmd(2024, 3, 10), Date::fromYmd(2024, 3, 25), false);
        EXPECT_EQ(shown(rows), expected) << round;
        EXPECT_TRUE(QFile::exists(cachePath(u"202403"_s)));
    }
    EXPECT_EQ(shown(builder.flatList(Date::fromYmd(2024, 3, 7), Date::fromYmd(2024, 4, 1), false)),
              (QStringList{u"0 2024-3-7 1 　七"_s, u"0 2024-3-20 2 　二十"_s}));
    // The cache of a month listed in part still holds the whole month.
    EXPECT_EQ(all().size(), 4);
}

TEST_F(ContentsFixture, rowsFromRawPages_countAndExcerptAsTheDecodedText_builtAndCached)
{
    // Each page's row must read as the page shows: its text decoded whole,
    // counted, and cut to its first words. The rows are built from the raw
    // bytes, so every way the bytes can differ from the text is a case.
    const QByteArray longLine = QString(120, u'長').toUtf8();
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"only line ends", "\r\r\n\n"},
        {"CR LF is one line break", "a\r\nb"},
        {"CR CR LF", "a\r\r\nb"},
        {"lone LF", "a\nb"},
        {"ideographic spaces only", QString(u"　\r　"_s).toUtf8()},
        {"first line longer than the row shows", longLine + "\r二行目"},
        {"a line break right at the cut", QString(93, u'x').toUtf8() + "\r\nyz"},
        {"character outside the basic plane", QString(u"𠮷"_s + QString(200, u'x')).toUtf8()},
        {"pair at the cut", QString(QString(93, u'x') + u"𠮷𠮷"_s).toUtf8()},
        {"line and paragraph separators", QString(u"一\u2028二\u2029三"_s).toUtf8()},
        {"leading byte-order mark", "\xEF\xBB\xBF" "abc"},
        {"broken UTF-8 start", "\xE6\x97" "abc\r" + QString(u"日本"_s).toUtf8()},
        {"broken UTF-8 after the cut", longLine + "\xFF"},
        {"sequence cut at the end", "abc\xE6\x97"},
        {"overlong form", "a\xC0\xAF" "b"},
        {"encoded surrogate", "a\xED\xA0\x80" "b"},
        {"above the last code point", "a\xF4\x90\x80\x80" "b"},
        {"lone continuation byte", "\x80" "abc"},
        {"C1 lead", "\xC1\xBF"},
        {"F5 lead", "\xF5\x80\x80\x80"},
        {"NUL inside", QByteArray("a\0b", 3)},
    };
    int day = 0;
    QStringList expected;
    for (const auto &c : cases) {
        ++day;
        const QString name = u"202405"_s + (day < 10 ? u"0"_s : QString()) + QString::number(day);
        QFile f(QDir(store.diaryFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const QString text = decodePageBytes(c.bytes).body;
        expected << u"0 2024-5-"_s + QString::number(day) + u' ' + QString::number(characterCount(text)) + u' ' +
                        contentsExcerpt(text, true);
    }
    const QList<ContentsRow> built = all();
    const QList<ContentsRow> cached = all();
    ASSERT_EQ(built.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(cached.size(), built.size());
    EXPECT_FALSE(cached.at(0).fromPage);
    for (qsizetype i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(shown({built.at(i)}).constFirst().toStdString(), expected.at(i).toStdString());
        EXPECT_EQ(shown({cached.at(i)}).constFirst().toStdString(), expected.at(i).toStdString());
    }
}

TEST_F(ContentsFixture, itemsThatAreNoPageFilesAndMonthsWithoutPagesListNothing)
{
    page(2024, 3, 2, u"三月"_s);
    page(2024, 6, 2, u"六月"_s);
    const QDir diary(store.diaryFolder());
    ASSERT_TRUE(diary.mkdir(u"20240303"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(diary.filePath(u"20240304"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(diary.filePath(u"20240302"_s), diary.filePath(u"20240305"_s)));

    // April and May have no page: no row and no cache for them.
    EXPECT_TRUE(builder.flatList(Date::fromYmd(2024, 4, 1), Date::fromYmd(2024, 5, 31), false).isEmpty());
    EXPECT_EQ(shown(all()), (QStringList{u"0 2024-3-2 2 　三月"_s, u"0 2024-6-2 2 　六月"_s}));
    EXPECT_EQ(QDir(builder.cacheFolder()).entryList(QDir::Files), (QStringList{u"202403"_s, u"202406"_s}));
}

TEST_F(ContentsFixture, treeGroupsRunsByYearAndMonthAndExpandsToDays)
{
    page(2005, 1, 15, u"十五日"_s, 4);
    page(2005, 1, 3, u"\r　三日"_s);
    page(2005, 2, 1, u"二月"_s);
    page(2006, 1, 1, u"翌年"_s);
    page(1945, 8, 15, u"昔"_s);
    QFile odd(QDir(store.diaryFolder()).filePath(u"200501"_s));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.close();

    QStringList folders;
    for (const auto &f : builder.treeFolders())
        folders << f.year + u'/' + f.month + u':' + QString::number(f.pages);
    EXPECT_EQ(folders, (QStringList{u"1945/8:1"_s, u"2005/1:2"_s, u"2005/2:1"_s, u"2006/1:1"_s}));

    const auto days = builder.treeDays(u"2005"_s, u"1"_s);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days.at(0).day, u"3"_s);
    EXPECT_EQ(days.at(0).excerpt, u"三日"_s);
    EXPECT_EQ(days.at(0).count, u"4"_s);
    EXPECT_FALSE(days.at(0).marked);
    EXPECT_EQ(days.at(1).day, u"15"_s);
    EXPECT_TRUE(days.at(1).marked);
    EXPECT_TRUE(builder.treeDays(u"1945"_s, u"8"_s).isEmpty());
}

TEST(YearMonthCaptions, spanFromFirstToLastPage)
{
    const auto d = [](int y, int m) { return std::optional<Date>(Date::fromYmd(y, m, 10)); };
    EXPECT_EQ(yearMonthCaptions(std::nullopt, std::nullopt), QStringList{u"なし"_s});
    EXPECT_EQ(yearMonthCaptions(d(2005, 3), d(2005, 3)), QStringList{u"2005/3"_s});
    EXPECT_EQ(yearMonthCaptions(d(2004, 10), d(2005, 2)),
              (QStringList{u"2004/10"_s, u"2004/11"_s, u"2004/12"_s, u"2005/1"_s, u"2005/2"_s}));
    const QStringList long_ = yearMonthCaptions(d(2002, 3), d(2005, 5));
    ASSERT_EQ(long_.size(), 19);
    EXPECT_EQ(long_.mid(0, 3), (QStringList{u"2002"_s, u"2003"_s, u"2004/1"_s}));
    EXPECT_EQ(long_.last(), u"2005/5"_s);
    // A page on the last day the old program knew is still a page.
    EXPECT_EQ(yearMonthCaptions(d(2037, 12), Date::fromYmd(2037, 12, 31)), QStringList{u"2037/12"_s});
}

TEST(StripeColour, movesTheValueByATenth)
{
    struct Case
    {
        double v, expected;
    } cases[] = {{1.0, 0.9}, {0.95, 0.85}, {0.9, 1.0}, {0.0, 0.1}};
    for (const Case &c : cases) {
        const HsvColor out = GetSimaColor(HsvColor{0.3, 0.4, c.v});
        EXPECT_NEAR(out.v, c.expected, 1e-9) << c.v;
        EXPECT_DOUBLE_EQ(out.h, 0.3);
        EXPECT_DOUBLE_EQ(out.s, 0.4);
    }
}

namespace {

// Four years of pages, three a month, the month lists of every other month
// kept (one of them with a wrong count): many months to build at once.
class ManyMonths : public ContentsFixture
{
protected:
    void SetUp() override
    {
        ContentsFixture::SetUp();
        for (int y = 2001; y <= 2004; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d : {2, 15, 28})
                    page(y, m, d, u"%1年%2月%3日の本文"_s.arg(y).arg(m).arg(d), d == 15 ? 1 : 0);
        all();
        for (int y = 2001; y <= 2004; ++y)
            for (int m = 1; m <= 12; m += 2)
                QFile::remove(cachePath(ListCash::fileName(y, m)));
        page(2003, 6, 29, u"増えた日"_s);
        expected << u"0 2003-6-29 4 　増えた日"_s;
    }
    QStringList expected;
};

// Asks the work to stop once the progress told has passed `pages`.
class StopPast final : public WorkStep
{
public:
    explicit StopPast(int pages) : m_pages(pages) {}
    void tell(int done) { m_stop = m_stop || done > m_pages; }
    void progress(int done, int) override { tell(done); }
    bool stopRequested() override { return m_stop; }

private:
    int m_pages;
    bool m_stop = false;
};

} // namespace

// Built or read back, every page is listed once, in order, and every month
// made from its pages leaves a whole list of its own behind.
TEST_F(ManyMonths, monthsBuiltTogether_listEveryPageInOrderAndLeaveWholeLists)
{
    const QList<ContentsRow> rows = all();
    ASSERT_EQ(rows.size(), 4 * 12 * 3 + 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const auto at = [&](qsizetype k) {
            return rows.at(k).year.toInt() * 10000 + rows.at(k).month.toInt() * 100 + rows.at(k).day.toInt();
        };
        ASSERT_LT(at(i - 1), at(i)) << i;
    }
    EXPECT_TRUE(shown(rows).contains(expected.constFirst()));
    EXPECT_EQ(shown(rows).filter(QRegularExpression(u"^1 \\d+-\\d+-15 "_s)).size(), 48);
    EXPECT_EQ(shown(rows).filter(QRegularExpression(u"^1 "_s)).size(), 48);
    // The lists now hold every month: the same rows come back from them.
    for (int y = 2001; y <= 2004; ++y)
        for (int m = 1; m <= 12; ++m)
            EXPECT_TRUE(QFile::exists(cachePath(ListCash::fileName(y, m)))) << y << m;
    EXPECT_EQ(shown(all()), shown(rows));
}

// Building threads that cannot open their handle or cannot be started are
// not there: the months of their share are built by the others, the rows
// are those of one thread, and every month list written holds the pages'
// true rows (read back, they give the same rows).
TEST_F(ManyMonths, helpersThatCannotOpenOrStart_listTheRowsOfOneThreadAndCacheThemTrue)
{
    const auto removeEveryList = [&] {
        for (int y = 2001; y <= 2004; ++y)
            for (int m = 1; m <= 12; ++m)
                QFile::remove(cachePath(ListCash::fileName(y, m)));
    };
    removeEveryList();
    const QStringList rows = shown(all());
    ASSERT_EQ(rows.size(), 4 * 12 * 3 + 1);
    ASSERT_TRUE(rows.filter(u"（本文なし）"_s).isEmpty());
    for (const HelperFailure failure : kHelperFailures) {
        SCOPED_TRACE(nameOf(failure));
        removeEveryList();
        {
            const FailingPageThreads failing(failure);
            EXPECT_EQ(shown(all()), rows);
            if (scansUseHelpers()) {
                EXPECT_GT(failing.failed(), 0);
            }
        }
        for (int y = 2001; y <= 2004; ++y)
            for (int m = 1; m <= 12; ++m)
                EXPECT_TRUE(QFile::exists(cachePath(ListCash::fileName(y, m)))) << y << m;
        const QList<ContentsRow> fromLists = all();
        EXPECT_EQ(shown(fromLists), rows);
        EXPECT_TRUE(std::none_of(fromLists.begin(), fromLists.end(),
                                 [](const ContentsRow &r) { return r.fromPage; }));
    }
}

// A stop asked for while months are built lists nothing, and every month
// list there is whole: read back, it gives the month's rows.
TEST_F(ManyMonths, aStopWhileMonthsAreBuilt_listsNothingAndLeavesOnlyWholeLists)
{
    // The stop comes once more than 69 of the 145 pages are done (unless
    // the other threads took every month before this one told anything:
    // then the list is whole).
    StopPast step(69);
    const QList<ContentsRow> rows = builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2037, 12, 31), false,
                                                     [&step](int done, int) { step.tell(done); }, &step);
    EXPECT_EQ(rows.isEmpty(), step.stopRequested());
    EXPECT_TRUE(rows.isEmpty() || rows.size() == 4 * 12 * 3 + 1);
    int kept = 0;
    for (int y = 2001; y <= 2004; ++y) {
        for (int m = 1; m <= 12; ++m) {
            QFile f(cachePath(ListCash::fileName(y, m)));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++kept;
            const QByteArray bytes = f.readAll();
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            const qsizetype records = ListCash::read(buffer).size();
            EXPECT_GE(records, 3) << y << m;
            EXPECT_EQ(bytes.count('\r'), 7 * records) << y << m;
        }
    }
    EXPECT_GE(kept, 24);
    EXPECT_EQ(QDir(builder.cacheFolder()).entryList(QDir::Hidden | QDir::Files).filter(u".mwtmp"_s), QStringList());
    EXPECT_EQ(shown(all()).size(), 4 * 12 * 3 + 1);
}
