#include "diary_fixture.h"

#include "diary/large_page.h"
#include "diary/page_file.h"
#include "platform/regular_file.h"
#include "platform/atomic_file.h"

#include "support/counted_reads.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <random>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

TEST(PageFile, bodyLinesAreStoredWithCarriageReturns)
{
    EXPECT_EQ(encodePageText(u"一行目\n二行目\n"_s), QByteArray("一行目\r二行目\r"));
    EXPECT_EQ(encodePageText(u"a\r\nb"_s), QByteArray("a\rb"));
    for (const QByteArray &stored : {QByteArray("a\rb"), QByteArray("a\r\nb"), QByteArray("a\nb")}) {
        const DecodedPage page = decodePageBytes(stored);
        EXPECT_EQ(page.body, u"a\nb"_s) << stored.toStdString();
        EXPECT_FALSE(page.lossy);
    }
}

TEST(PageFile, invalidUtf8_decodesAsFarAsItCanAndSaysSo)
{
    const DecodedPage page = decodePageBytes(QByteArray("前\xff\xfe後"));
    EXPECT_TRUE(page.lossy);
    EXPECT_TRUE(page.body.startsWith(u"前"_s));
    EXPECT_TRUE(page.body.endsWith(u"後"_s));
}

TEST(PageStore, writeThenRead_roundTripsTheBodyWithCrOnDisk)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    const Date day = ymd(2005, 3, 7);
    ASSERT_TRUE(store.write(day, u"晴れ。\n散歩した。"_s).ok);
    EXPECT_EQ(fx.bytesOf(day), QByteArray("晴れ。\r散歩した。"));
    const StoredPage page = store.read(day);
    EXPECT_TRUE(page.exists);
    EXPECT_EQ(page.body, u"晴れ。\n散歩した。"_s);
    EXPECT_FALSE(page.marked);
    // Nothing but the page is left in the folder.
    EXPECT_EQ(fx.entries(), QStringList{u"20050307"_s});
}

TEST(PageStore, rewrite_keepsTheCheckMark)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    const Date day = ymd(2005, 3, 7);
    fx.writePage(day, "old", 3);
    ASSERT_TRUE(store.write(day, u"new"_s).ok);
    EXPECT_EQ(fx.bytesOf(day), QByteArray("new"));
    EXPECT_EQ(fx.labelOf(day), 3);
}

TEST(PageStore, emptyBody_deletesThePageAndItsMark)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    const Date day = ymd(2005, 3, 7);
    fx.writePage(day, "text", 1);
    ASSERT_TRUE(store.write(day, QString()).ok);
    EXPECT_FALSE(fx.has(day));
    EXPECT_FALSE(store.isMarked(day));
    // Deleting a day that has no page is no failure.
    EXPECT_TRUE(store.write(day, QString()).ok);
}

TEST(PageStore, missingDiaryFolder_isAnEmptyDiaryAndIsMadeOnWrite)
{
    DiaryFixture fx;
    QDir(fx.diary()).removeRecursively();
    PageStore store = fx.store();
    EXPECT_FALSE(store.GetFirstDate());
    EXPECT_FALSE(store.GetNextDate(ymd(2000, 1, 1)));
    EXPECT_FALSE(store.hasAnyPage());
    EXPECT_TRUE(store.PageNames().isEmpty());
    ASSERT_TRUE(store.write(ymd(2000, 1, 1), u"x"_s).ok);
    EXPECT_EQ(store.GetFirstDate(), ymd(2000, 1, 1));
}

// A read-only diary folder, as root too: the writer's rename fails the way
// a read-only file system refuses it, and its create the way a folder
// without write permission does.
TEST(PageStore, readOnlyDiary_failsWithAReasonAndKeepsTheOldPage)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    const Date day = ymd(2005, 3, 7);
    fx.writePage(day, "old", 1);
    for (const int error : {EROFS, EACCES}) {
        AtomicFile::SystemCallsGuard guard;
        AtomicFile::systemCalls().rename = [error](const char *, const char *) {
            errno = error;
            return -1;
        };
        const StoreResult result = store.write(day, u"new"_s);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.reason.contains(QString::fromLocal8Bit(std::strerror(error)))) << result.reason.toStdString();
        EXPECT_EQ(fx.bytesOf(day), QByteArray("old"));
        EXPECT_EQ(fx.labelOf(day), 1);
        EXPECT_EQ(fx.entries(), QStringList{u"20050307"_s}) << "no temporary file is left";
    }
}

TEST(PageStore, fullDisk_failsWithAReasonAndKeepsTheOldPage)
{
    // A file size limit makes the write fail the way a full disk does, for
    // root as well.
    DiaryFixture fx;
    PageStore store = fx.store();
    const Date day = ymd(2005, 3, 7);
    fx.writePage(day, "old", 1);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const StoreResult result = store.write(day, u"a much longer new text"_s);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(fx.bytesOf(day), QByteArray("old"));
    EXPECT_EQ(fx.labelOf(day), 1);
    EXPECT_EQ(fx.entries(), QStringList{u"20050307"_s});
}

TEST(PageStore, folderOrLinkNamedLikeAPage_isNoPageAndIsLeftAlone)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    QTemporaryDir outside;
    const QString target = outside.filePath(u"secret"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }
    fx.makeFolder(u"20050101"_s);
    fx.makeLink(u"20050102"_s, target);
    fx.writePage(ymd(2005, 1, 3), "real");

    for (const Date &d : {ymd(2005, 1, 1), ymd(2005, 1, 2)}) {
        EXPECT_FALSE(store.exists(d));
        EXPECT_FALSE(store.read(d).exists);
        EXPECT_TRUE(OnlyTYomi(store.GetPageFile(d)).isEmpty());
        EXPECT_FALSE(store.write(d, u"x"_s).ok);
        EXPECT_TRUE(store.write(d, QString()).ok);
        EXPECT_TRUE(store.NShioriKaki(d, true).ok);
    }
    EXPECT_EQ(store.GetFirstDate(), ymd(2005, 1, 3));
    EXPECT_EQ(store.GetPrevDate(ymd(2005, 1, 3)), std::nullopt);
    EXPECT_EQ(store.PageNames(), QStringList{u"20050103"_s});
    EXPECT_TRUE(QFileInfo(fx.entry(u"20050101"_s)).isDir());
    EXPECT_TRUE(QFileInfo(fx.entry(u"20050102"_s)).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("outside"));
    EXPECT_EQ(GetFileLabel(target), 0);
}

TEST(PageStore, invalidUtf8Page_readsAsFarAsItCan)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    fx.writePage(ymd(2005, 1, 1), QByteArray("ok\xc3"));
    const StoredPage page = store.read(ymd(2005, 1, 1));
    EXPECT_TRUE(page.exists);
    EXPECT_TRUE(page.lossy);
    EXPECT_TRUE(page.body.startsWith(u"ok"_s));
}

TEST(PageStore, labelOneToSeven_readsAsMarked)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    for (int label = 0; label <= 7; ++label) {
        const Date d = ymd(2005, 1, 1 + label);
        fx.writePage(d, "x", label);
        EXPECT_EQ(store.read(d).marked, label != 0) << label;
    }
    ASSERT_TRUE(store.NShioriKaki(ymd(2005, 1, 4), false).ok);
    EXPECT_EQ(fx.labelOf(ymd(2005, 1, 4)), 0);
    ASSERT_TRUE(store.NShioriKaki(ymd(2005, 1, 4), true).ok);
    EXPECT_EQ(fx.labelOf(ymd(2005, 1, 4)), 1);
    // A day without a page is never marked.
    EXPECT_TRUE(store.NShioriKaki(ymd(2005, 2, 1), true).ok);
    EXPECT_FALSE(fx.has(ymd(2005, 2, 1)));
}

TEST(PageStore, firstAndLast_skipEntriesThatAreNoPages)
{
    struct Case
    {
        const char *name;
        QStringList entries;
        std::optional<Date> first, last;
    };
    const Case cases[] = {
        {"empty", {}, std::nullopt, std::nullopt},
        {"only junk", {u".DS_Store"_s, u"notes.txt"_s}, std::nullopt, std::nullopt},
        {"junk at the front",
         {u".hidden"_s, u"20050101"_s, u"20050102"_s},
         ymd(2005, 1, 1),
         ymd(2005, 1, 2)},
        {"junk at the end", {u"20050101"_s, u"20050102"_s, u"20050102.bak"_s}, ymd(2005, 1, 1), ymd(2005, 1, 2)},
        // More than one stray item at an end is passed over as well.
        {"two junk items each side",
         {u"00000000"_s, u"19000000"_s, u"19991231"_s, u"20100505"_s, u"20990101"_s, u"99999999"_s},
         ymd(1999, 12, 31),
         ymd(2010, 5, 5)},
        {"impossible days", {u"20050230"_s, u"20051301"_s, u"20050301"_s}, ymd(2005, 3, 1), ymd(2005, 3, 1)},
        {"page on 2037-12-31", {u"20371231"_s}, ymd(2037, 12, 31), ymd(2037, 12, 31)},
    };
    for (const auto &c : cases) {
        DiaryFixture fx;
        for (const QString &name : c.entries)
            fx.writeRaw(name, "x");
        PageStore store = fx.store();
        EXPECT_EQ(store.GetFirstDate(), c.first) << c.name;
        EXPECT_EQ(store.GetLastDate(), c.last) << c.name;
    }
}

TEST(PageStore, nextAndPrevious_findTheNearestPage)
{
    DiaryFixture fx;
    // Short gaps, a gap of several years (beyond the day-by-day probing),
    // pages at the ends of the name range and on 2037-12-31.
    const Date pages[] = {ymd(1900, 1, 1),   ymd(1920, 6, 1),  ymd(2005, 1, 1),  ymd(2005, 1, 2),
                          ymd(2005, 3, 1),   ymd(2012, 8, 15), ymd(2037, 12, 30), ymd(2037, 12, 31),
                          ymd(2098, 12, 31)};
    for (const Date &d : pages)
        fx.writePage(d, "x");
    fx.writeRaw(u".20050201"_s, "x");
    fx.makeFolder(u"20060101"_s);
    PageStore store = fx.store();

    struct Case
    {
        Date from;
        std::optional<Date> next, prev;
    };
    const Case cases[] = {
        {ymd(1899, 12, 31), ymd(1900, 1, 1), std::nullopt},
        {ymd(1900, 1, 1), ymd(1920, 6, 1), std::nullopt},
        {ymd(1950, 1, 1), ymd(2005, 1, 1), ymd(1920, 6, 1)},
        {ymd(2005, 1, 1), ymd(2005, 1, 2), ymd(1920, 6, 1)},
        {ymd(2005, 1, 2), ymd(2005, 3, 1), ymd(2005, 1, 1)},
        {ymd(2005, 2, 1), ymd(2005, 3, 1), ymd(2005, 1, 2)},
        {ymd(2005, 3, 1), ymd(2012, 8, 15), ymd(2005, 1, 2)},
        {ymd(2006, 1, 1), ymd(2012, 8, 15), ymd(2005, 3, 1)},
        {ymd(2037, 12, 30), ymd(2037, 12, 31), ymd(2012, 8, 15)},
        {ymd(2037, 12, 31), ymd(2098, 12, 31), ymd(2037, 12, 30)},
        {ymd(2098, 12, 31), std::nullopt, ymd(2037, 12, 31)},
        {ymd(2100, 1, 1), std::nullopt, ymd(2098, 12, 31)},
    };
    for (const auto &c : cases) {
        const std::string at = GetDate8Keta(c.from).toStdString();
        EXPECT_EQ(store.GetNextDate(c.from), c.next) << at;
        EXPECT_EQ(store.GetPrevDate(c.from), c.prev) << at;
    }
    EXPECT_EQ(store.PageNames().size(), 9);
}

TEST(PageStore, nextAndPrevious_agreeWithAPlainSearchOnRandomDiaries)
{
    // Gaps around the length of the day-by-day probing, so both ways of
    // finding a page (probing and the folder listing) are crossed often.
    std::mt19937 random(20051231);
    std::uniform_int_distribution<int> gap(1, 900);
    for (int round = 0; round < 4; ++round) {
        DiaryFixture fx;
        std::vector<Date> pages;
        for (Date d = ymd(1945, 1, 1).addDays(gap(random)); d < ymd(2045, 1, 1); d = d.addDays(gap(random))) {
            fx.writePage(d, "x");
            pages.push_back(d);
        }
        PageStore store = fx.store();
        ASSERT_EQ(store.GetFirstDate(), pages.front());
        ASSERT_EQ(store.GetLastDate(), pages.back());
        std::uniform_int_distribution<int> day(0, int(ymd(2046, 1, 1).dayNumber() - ymd(1944, 1, 1).dayNumber()));
        for (int i = 0; i < 200; ++i) {
            const Date from = ymd(1944, 1, 1).addDays(day(random));
            const auto after = std::upper_bound(pages.begin(), pages.end(), from);
            const auto notBefore = std::lower_bound(pages.begin(), pages.end(), from);
            const std::optional<Date> next = after == pages.end() ? std::nullopt : std::optional(*after);
            const std::optional<Date> prev =
                notBefore == pages.begin() ? std::nullopt : std::optional(*std::prev(notBefore));
            ASSERT_EQ(store.GetNextDate(from), next) << GetDate8Keta(from).toStdString();
            ASSERT_EQ(store.GetPrevDate(from), prev) << GetDate8Keta(from).toStdString();
        }
    }
}

TEST(PageStore, markedPages_skipPagesWithoutAMark)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 1, 1), "x", 1);
    fx.writePage(ymd(2005, 1, 2), "x");
    fx.writePage(ymd(2005, 1, 3), "x");
    fx.writePage(ymd(2007, 1, 4), "x", 5);
    PageStore store = fx.store();
    EXPECT_EQ(store.nextMarked(ymd(2005, 1, 1)), ymd(2007, 1, 4));
    EXPECT_EQ(store.prevMarked(ymd(2007, 1, 4)), ymd(2005, 1, 1));
    EXPECT_EQ(store.nextMarked(ymd(2007, 1, 4)), std::nullopt);
    EXPECT_EQ(store.prevMarked(ymd(2005, 1, 1)), std::nullopt);
}

TEST(PageStore, undoBuffer_answersOnlyForItsOwnPage)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    EXPECT_FALSE(store.TmpYomi(ymd(2005, 1, 1)));
    ASSERT_TRUE(store.TmpKaki(ymd(2005, 1, 1), u"一\n二"_s).ok);
    EXPECT_EQ(store.TmpYomi(ymd(2005, 1, 1)), u"一\n二"_s);
    EXPECT_FALSE(store.TmpYomi(ymd(2005, 1, 2)));
    ASSERT_TRUE(store.TmpKaki(ymd(2005, 1, 2), QString()).ok);
    EXPECT_EQ(store.TmpYomi(ymd(2005, 1, 2)), QString());
    EXPECT_FALSE(store.TmpYomi(ymd(2005, 1, 1)));
}

// The data root on an unplugged disk: its mount point is an empty folder
// again. A save there must fail, not build a new root where the page would
// vanish from sight once the disk is back.
TEST(PageStore, aDataRootThatHasGone_isNotMadeAgainBySaves)
{
    QTemporaryDir mountPoint;
    const QString root = mountPoint.path() + u"/Main"_s;
    PageStore store(root + u"/Diary"_s, root + u"/Data"_s);
    const StoreResult page = store.write(ymd(2005, 1, 1), u"typed"_s);
    EXPECT_FALSE(page.ok);
    EXPECT_TRUE(page.reason.startsWith(u"ページを保存できませんでした"_s)) << page.reason.toStdString();
    EXPECT_FALSE(store.TmpKaki(ymd(2005, 1, 1), u"typed"_s).ok);
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST(PageStore, aMissingDiaryFolder_isMadeForTheOwnerOnlyByTheFirstSave)
{
    DiaryFixture fx;
    ASSERT_TRUE(QDir(fx.diary()).removeRecursively());
    PageStore store = fx.store();
    ASSERT_TRUE(store.write(ymd(2005, 1, 1), u"typed"_s).ok);
    EXPECT_EQ(fx.bytesOf(ymd(2005, 1, 1)), QByteArray("typed"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(fx.diary()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST(PageStore, undoBufferOnAFullDisk_failsWithTheSystemsReasonAndKeepsTheOldBuffer)
{
    DiaryFixture fx;
    PageStore store = fx.store();
    ASSERT_TRUE(store.TmpKaki(ymd(2005, 1, 1), u"old"_s).ok);
    AtomicFile::SystemCallsGuard full;
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const StoreResult kept = store.TmpKaki(ymd(2005, 1, 1), u"new"_s);
    EXPECT_FALSE(kept.ok);
    EXPECT_TRUE(kept.reason.startsWith(u"取り消し用のファイルを保存できませんでした（"_s));
    EXPECT_TRUE(kept.reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << kept.reason.toStdString();
    EXPECT_EQ(store.TmpYomi(ymd(2005, 1, 1)), u"old"_s);
}

// Saves that follow a listing closely (every save and turn does) patch the
// kept names instead of listing the folder again each time.
TEST(PageStore, pageIndex_ownSavesRightAfterAListing_doNotListAgainEachTime)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 3, 1), "x"); // the folder changed a moment ago
    PageStore store = fx.store();
    ASSERT_EQ(store.GetLastDate(), ymd(2005, 3, 1));
    const int listed = store.folderListings();
    for (int day = 2; day <= 7; ++day) {
        ASSERT_TRUE(store.write(ymd(2005, 3, day), u"page"_s).ok);
        EXPECT_EQ(store.GetLastDate(), ymd(2005, 3, day));
        EXPECT_EQ(store.GetFirstDate(), ymd(2005, 3, 1));
    }
    EXPECT_LE(store.folderListings(), listed + 1);
}

// The store keeps its page names between queries; pages it writes or
// deletes itself and pages that come or go behind its back are all seen.
TEST(PageStore, pageIndex_followsOwnWritesAndChangesBehindItsBack)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 3, 1), "x");
    PageStore store = fx.store();
    ASSERT_EQ(store.GetLastDate(), ymd(2005, 3, 1));

    ASSERT_TRUE(store.write(ymd(2006, 1, 1), u"new"_s).ok);
    EXPECT_EQ(store.GetLastDate(), ymd(2006, 1, 1));
    EXPECT_EQ(store.GetNextDate(ymd(2005, 3, 1)), ymd(2006, 1, 1));
    ASSERT_TRUE(store.remove(ymd(2005, 3, 1)).ok);
    EXPECT_EQ(store.GetFirstDate(), ymd(2006, 1, 1));

    fx.writePage(ymd(2004, 2, 2), "by hand");
    EXPECT_EQ(store.GetFirstDate(), ymd(2004, 2, 2));
    QFile::remove(fx.page(ymd(2006, 1, 1)));
    EXPECT_EQ(store.GetLastDate(), ymd(2004, 2, 2));
    fx.makeFolder(u"20070101"_s);
    EXPECT_EQ(store.GetLastDate(), ymd(2004, 2, 2));
    EXPECT_EQ(store.PageNames(), QStringList{u"20040202"_s});

    // A change behind its back just before one of its own writes: the
    // folder's stamp is set back first, so the listing counts as settled.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(fx.diary()).constData(), old, 0), 0);
    ASSERT_EQ(store.GetFirstDate(), ymd(2004, 2, 2));
    fx.writePage(ymd(2003, 3, 3), "by hand");
    ASSERT_TRUE(store.write(ymd(2008, 8, 8), u"own"_s).ok);
    EXPECT_EQ(store.PageNames(), (QStringList{u"20030303"_s, u"20040202"_s, u"20080808"_s}));

    // The whole folder replaced by another one.
    QDir(fx.diary()).removeRecursively();
    EXPECT_FALSE(store.hasAnyPage());
    QDir().mkpath(fx.diary());
    fx.writePage(ymd(2001, 1, 1), "x");
    EXPECT_EQ(store.GetFirstDate(), ymd(2001, 1, 1));
}

// The page names listed on another thread while the start goes on answer
// as a listing made at the first query would, whatever happened to the
// folder in between, and the folder is not listed a second time for them.
TEST(PageStore, pageIndex_listedAhead_answersAsAListingAtTheQuery)
{
    struct Case
    {
        const char *name;
        std::function<void(DiaryFixture &, PageStore &)> between; // after listAhead, before the query
        QStringList expected;
        int listings; // folder listings in all; 0: whatever a change behind its back takes
    };
    const Case cases[] = {
        {"nothing", [](DiaryFixture &, PageStore &) {}, {u"20050301"_s, u"20070707"_s}, 1},
        {"page made behind its back",
         [](DiaryFixture &fx, PageStore &) { fx.writePage(ymd(2001, 1, 1), "by hand"); },
         {u"20010101"_s, u"20050301"_s, u"20070707"_s},
         0},
        {"page deleted behind its back",
         [](DiaryFixture &fx, PageStore &) { QFile::remove(fx.page(ymd(2007, 7, 7))); },
         {u"20050301"_s},
         0},
        {"own write",
         [](DiaryFixture &, PageStore &store) { ASSERT_TRUE(store.write(ymd(2009, 9, 9), u"own"_s).ok); },
         {u"20050301"_s, u"20070707"_s, u"20090909"_s},
         1},
        {"own delete",
         [](DiaryFixture &, PageStore &store) { ASSERT_TRUE(store.remove(ymd(2005, 3, 1)).ok); },
         {u"20070707"_s},
         1},
        {"folder gone", [](DiaryFixture &fx, PageStore &) { QDir(fx.diary()).removeRecursively(); }, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        fx.writePage(ymd(2005, 3, 1), "x");
        fx.writePage(ymd(2007, 7, 7), "y");
        // A settled folder: a listing of it is not taken for racy.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(fx.diary()).constData(), old, 0), 0);
        PageStore store = fx.store();
        store.listAhead();
        c.between(fx, store);
        EXPECT_EQ(store.PageNames(), c.expected);
        EXPECT_EQ(store.GetFirstDate().has_value(), !c.expected.isEmpty());
        if (c.listings) {
            EXPECT_EQ(store.folderListings(), c.listings);
        }
    }
}

// The listing made before the store exists is the one its first look
// ahead takes, and it is checked as any listing made ahead: a page made
// after it began makes the folder listed again. A store of another folder
// lists its own.
TEST(PageStore, pageIndex_listedEarly_isTakenOverAndChecked)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 3, 1), "x");
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(fx.diary()).constData(), old, 0), 0);
    PageIndex::listEarly(fx.diary());
    // Long enough for the listing thread to have stamped the folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fx.writePage(ymd(2001, 1, 1), "by hand");

    DiaryFixture other;
    other.writePage(ymd(2010, 10, 10), "z");
    PageStore elsewhere = other.store();
    elsewhere.listAhead();
    EXPECT_EQ(elsewhere.PageNames(), QStringList{u"20101010"_s});

    PageStore store = fx.store();
    store.listAhead();
    EXPECT_EQ(store.PageNames(), (QStringList{u"20010101"_s, u"20050301"_s}));
    EXPECT_EQ(store.folderListings(), 2) << "the early listing was taken, found stale and made again";

    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(fx.diary()).constData(), old, 0), 0);
    PageStore later = fx.store();
    later.listAhead();
    EXPECT_EQ(later.PageNames(), (QStringList{u"20010101"_s, u"20050301"_s}));
    EXPECT_EQ(later.folderListings(), 1) << "an early listing is taken once";
}

// A store copied while its listing runs, and a store dropped before it
// ended, neither lose nor wait forever for it.
TEST(PageStore, pageIndex_listedAhead_survivesCopiesAndAnEarlyEnd)
{
    DiaryFixture fx;
    fx.writePage(ymd(2005, 3, 1), "x");
    {
        PageStore dropped = fx.store();
        dropped.listAhead();
    }
    PageStore store = fx.store();
    store.listAhead();
    const PageStore copy = store;
    EXPECT_EQ(copy.GetFirstDate(), ymd(2005, 3, 1));
    EXPECT_EQ(store.GetLastDate(), ymd(2005, 3, 1));
}

// Every kind of line end a page can hold becomes "\n", in one pass that
// never takes "\r\n" for two breaks; a page without any is left as it is.
TEST(PageFile, normalizeBody_turnsEveryLineEndIntoOneNewline)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QString(), QString()},
        {u"no breaks"_s, u"no breaks"_s},
        {u"a\r\nb"_s, u"a\nb"_s},
        {u"a\rb\r"_s, u"a\nb\n"_s},
        {u"\r\r\n\n\r"_s, u"\n\n\n\n"_s},
        {u"a\u2029b\u2028c"_s, u"a\nb\nc"_s},
        {u"𠮷\r𠮷"_s, u"𠮷\n𠮷"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeBody(c.in), c.out) << c.in.toStdString();
    const QString plain = u"one\ntwo"_s;
    EXPECT_EQ(normalizeBody(plain).constData(), plain.constData());
}

// A page too large to edit is read for the window no further than the
// beginning it shows of it, however large its file: the size alone tells a
// file far beyond the limit, and one near it is counted in pieces, never
// held whole. A character cut between two pieces is read whole.
TEST(PageStore, readShown_readsAHeldPageNoFurtherThanItsBeginning)
{
    const qsizetype limit = LargePage::kMaxEditChars;
    const qsizetype shown = LargePage::kExcerptChars;
    QString japanese;
    for (int i = 0; i < 400'000; ++i)
        japanese += u'日';
    QByteArray crlf;
    for (qsizetype i = 0; i < limit / 2 + 1; ++i)
        crlf += "\r\n";
    struct Case
    {
        const char *name;
        QByteArray start; // followed by NUL characters up to `size`
        qint64 size;
        bool held;
        qint64 mostRead; // bytes read at most
        QString head;    // the beginning of what the window gets
    };
    const Case cases[] = {
        {"far beyond: the size alone tells", "ab" + japanese.toUtf8(), 4 * qint64(limit) + 1, true, 2 << 20,
         u"ab"_s + japanese.first(shown - 2)},
        {"just beyond: counted", "start\n", qint64(limit) + 1, true, qint64(limit) + (2 << 20),
         u"start\n"_s + QString(shown - 6, QChar(0))},
        {"line ends of two bytes: not beyond, read whole", crlf, crlf.size(), false, 3 * qint64(crlf.size()),
         QString(limit / 2 + 1, u'\n')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiaryFixture fx;
        const Date day = ymd(2005, 3, 7);
        fx.writePage(day, c.start, 2);
        QFile file(fx.page(day));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        PageStore store = fx.store();
        CountedReads reads;
        const StoredPage page = store.readShown(day);
        EXPECT_TRUE(page.exists);
        EXPECT_FALSE(page.readFailed);
        EXPECT_EQ(page.held, c.held);
        EXPECT_TRUE(page.marked);
        EXPECT_FALSE(page.lossy);
        EXPECT_EQ(page.bytes, c.size);
        EXPECT_LE(reads.bytes(), c.mostRead);
        EXPECT_EQ(page.body.size(), c.head.size());
        EXPECT_TRUE(page.body == c.head);
    }
}

// Whatever line ends a page file holds and wherever the user edits it, the
// text a save stores reads back as the body the user sees, and the form
// the save keeps for the next edit is the form of what it stored.
TEST(PageFile, storedTextAfterEdit_readsBackAsTheEditedBody)
{
    std::mt19937 random(20240305);
    const QString pieces[] = {u"a"_s, u"b"_s, u"\r"_s, u"\n"_s, u"\r\n"_s, u"\u2028"_s, u"\u2029"_s};
    const QString typed[] = {u"x"_s, u"\n"_s, u"y"_s};
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    for (int round = 0; round < 3000; ++round) {
        QString stored;
        for (qsizetype n = pick(12); n > 0; --n)
            stored += pieces[pick(7)];
        DecodedPage page = decodePageBytes(stored.toUtf8());
        QString edited = page.body;
        const qsizetype from = pick(edited.size() + 1);
        edited.remove(from, pick(edited.size() - from + 1));
        for (qsizetype n = pick(3); n > 0; --n)
            edited.insert(from, typed[pick(3)]);
        StoredForm form = page.form;
        const QString text = storedTextAfterEdit(page.body, edited, form);
        const DecodedPage back = decodePageBytes(text.toUtf8());
        ASSERT_EQ(back.body, edited) << "stored " << stored.toStdString() << " text " << text.toStdString();
        ASSERT_EQ(back.form.spots.size(), form.spots.size());
        for (size_t i = 0; i < form.spots.size(); ++i) {
            EXPECT_EQ(back.form.spots[i].at, form.spots[i].at);
            EXPECT_EQ(back.form.spots[i].stored[0], form.spots[i].stored[0]);
            EXPECT_EQ(back.form.spots[i].stored[1], form.spots[i].stored[1]);
        }
    }
}
