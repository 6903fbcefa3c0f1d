/*
 * Tests the migration's parts one at a time against the predecessor fixture, without the start-up.
 * It covers page conversion through OldDiary and PageConverter into a private Diary folder, the
 * ranges of old month and page names and the date of a page number, and the decoding and hashing
 * of the old password. It also covers the copying of colour sets and the check of the predecessor
 * folder. Some tests swap AtomicFile's system calls to make writes fail, and snapshot shows that
 * the predecessor folder is only read.
 */
#include "maintenance/migration.h"
#include "maintenance/pass_file.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"
#include "support/predecessor_fixture.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using PredecessorFixture::sjis;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a failed comparison shows the absence.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry under a folder with its size and time, to see that nothing
// in the predecessor's folder changed.
QStringList snapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The time in milliseconds means a mere touch of a file changes its line.
        const QFileInfo info(it.next());
        out << info.filePath() + u' ' + QString::number(info.size()) + u' ' +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorted because QDirIterator gives no fixed order.
    out.sort();
    return out;
}

class MigrationPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Predecessor under base, our Diary under ours; the target folder exists before any
        // conversion.
        predecessor = PredecessorFixture::build(base.path());
        diary = QDir(ours.path()).filePath(u"Diary"_s);
        QDir().mkpath(diary);
    }

    // Runs the page conversion the way the start-up does: every item of
    // the old Diary in order.
    Migration::PageConverter *convert(const Migration::Options &options)
    {
        // old lives in the fixture because the converter is built over it; declared before
        // converter, it is destroyed after it.
        old = std::make_unique<OldDiary>(predecessor);
        EXPECT_TRUE(old->open());
        converter = std::make_unique<Migration::PageConverter>(*old, diary, options);
        // Items go in the order items() gives; finish is called once after the last item and must
        // succeed.
        for (const QString &item : old->items())
            converter->convertItem(item);
        EXPECT_TRUE(converter->finish());
        return converter.get();
    }

    QString page(const char *name) const { return QDir(diary).filePath(QString::fromLatin1(name)); }

    QTemporaryDir base;
    QTemporaryDir ours;
    QString predecessor;
    QString diary;
    std::unique_ptr<OldDiary> old;
    std::unique_ptr<Migration::PageConverter> converter;
};

} // namespace

TEST_F(MigrationPages, bothOptionsGiveWeatherAndTitleLinesWhereAForkExists)
{
    const QStringList before = snapshot(base.path());
    // Options are weather first, title second.
    convert({true, true});

    struct Expected
    {
        const char *name;
        QString text;
        int label;
    };
    // Listed in ascending name order to match entryList's sort by name further down.
    const Expected expected[] = {
        {"20030517", u"【天気：曇／雨】\r【タイトル：T】\r晴れて\r散歩した。"_s, 0},
        {"20030518", u"【天気：なし】\r【タイトル：なし】\r空のフォーク"_s, 0},
        {"20030519", u"【天気：晴】\r【タイトル：なし】\r印つき"_s, 1},
        {"20030520", u"付属なし\r\r二行目"_s, 0},
        {"20030521", u"朝の分\r\r夜の分"_s, 0},
        {"20030522", u"【天気：不明】\r【タイトル：散歩】\r書庫から"_s, 0},
        {"20030524", u"壊れた付属"_s, 0},
    };
    QStringList names;
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        names << QString::fromLatin1(e.name);
        EXPECT_EQ(contents(page(e.name)), e.text.toUtf8());
        EXPECT_EQ(GetFileLabel(page(e.name)), e.label);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(page(e.name)).constData(), &st), 0);
        // Each page is written readable and writable by its owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The link, the names out of range and the other items made no page.
    EXPECT_EQ(QDir(diary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    // 21 May counts once, as the joined page.
    EXPECT_EQ(converter->pagesWritten(), int(names.size()));

    // Two problems, each starting with folder/item: a link and a broken companion in 200306.
    ASSERT_EQ(converter->problems().size(), 2);
    EXPECT_TRUE(converter->problems().at(0).startsWith(u"200306/36302："_s));
    EXPECT_TRUE(converter->problems().at(0).contains(u"リンク"_s));
    EXPECT_TRUE(converter->problems().at(1).startsWith(u"200306/36303：付属ファイルが壊れています"_s));
    EXPECT_TRUE(converter->failures().isEmpty());

    // Sizes and times under the predecessor are unchanged.
    EXPECT_EQ(snapshot(base.path()), before);
}

TEST_F(MigrationPages, withoutOptionsOnlyTheTextComesAndMarksStay)
{
    // Without options a fork gives no lines, yet the mark still comes over.
    convert({false, false});
    EXPECT_EQ(contents(page("20030517")), u"晴れて\r散歩した。"_s.toUtf8());
    EXPECT_EQ(contents(page("20030518")), u"空のフォーク"_s.toUtf8());
    EXPECT_EQ(GetFileLabel(page("20030519")), 1);
}

TEST_F(MigrationPages, weatherAloneComesBeforeTheText)
{
    convert({true, false});
    EXPECT_EQ(contents(page("20030517")), u"【天気：曇／雨】\r晴れて\r散歩した。"_s.toUtf8());
}

TEST_F(MigrationPages, aMarkOnEitherPageOfOneDayMarksTheJoinedPage)
{
    // A companion for the earlier page of 21 May puts a mark on that page only.
    PredecessorFixture::put(QDir(predecessor).filePath(u"Diary/200305/._36300"_s),
                            AppleDoubleBuilder::companion({{1002, "1"}}));
    convert({false, false});
    EXPECT_EQ(contents(page("20030521")), u"朝の分\r\r夜の分"_s.toUtf8());
    EXPECT_EQ(GetFileLabel(page("20030521")), 1);
}

TEST_F(MigrationPages, pagesOutsideThePageRangeAreWrittenToo)
{
    // The name alone sets the date: page 3 is 4 January 1904 and page 99999 is 14 October 2177,
    // though both sit in folder 200401.
    PredecessorFixture::put(QDir(predecessor).filePath(u"Diary/200401/3"_s), "first");
    PredecessorFixture::put(QDir(predecessor).filePath(u"Diary/200401/99999"_s), "last");
    convert({false, false});
    EXPECT_EQ(contents(page("19040104")), QByteArray("first"));
    EXPECT_EQ(contents(page("21771014")), QByteArray("last"));
}

// A page with a byte that is no Shift-JIS used to come across with U+FFFD
// in its place, and the migration ended as if all had come over whole.
TEST_F(MigrationPages, aPageWithBytesThatAreNoShiftJisIsTakenAndNamed)
{
    // One 0xFF byte between two Shift-JIS characters.
    PredecessorFixture::put(QDir(predecessor).filePath(u"Diary/200401/36600"_s),
                            sjis(u"朝"_s) + "\xFF" + sjis(u"夜"_s));
    convert({false, false});
    // The page is still written, the byte replaced by U+FFFD; page 36600 gives 16 March 2004.
    EXPECT_EQ(contents(page("20040316")), u"朝\uFFFD夜"_s.toUtf8());
    EXPECT_EQ(converter->problems().filter(u"200401/36600："_s).size(), 1);
    // The pages that converted cleanly are not named.
    EXPECT_EQ(converter->problems().filter(u"\uFFFD"_s).size(), 1);
}

TEST_F(MigrationPages, aPageThatCannotBeWrittenIsNamedWithTheReason)
{
    AtomicFile::SystemCallsGuard guard;
    // Every final rename fails with ENOSPC, so no page reaches its place.
    AtomicFile::systemCalls().rename = [](const char *, const char *) {
        errno = ENOSPC;
        return -1;
    };
    convert({false, false});
    const QStringList failures = converter->failures();
    EXPECT_EQ(failures.filter(u"20030517："_s).size(), 1);
    EXPECT_EQ(failures.size(), 8); // every readable old page, both of 2003-05-21 included
    EXPECT_EQ(converter->pagesWritten(), 0);
    // No temporary file is left behind in our Diary.
    EXPECT_TRUE(QDir(diary).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(MigrationNames, onlyDigitNamesInsideTheRangesCount)
{
    struct Case
    {
        const char16_t *name;
        bool month;
        bool page;
    };
    // Month names are 100001 to 249999; page names are digits only from 3 to 99999, a leading zero
    // allowed; a sign, space, suffix, dot prefix, empty name or ten digits fail both.
    const Case cases[] = {
        {u"100000", false, false}, {u"100001", true, false},      {u"249999", true, false},
        {u"250000", false, false}, {u"2", false, false},          {u"3", false, true},
        {u"99999", false, true},   {u"036296", false, true},      {u"36296a", false, false},
        {u"+36296", false, false}, {u" 36296", false, false},     {u"._36296", false, false},
        {u"", false, false},       {u"1234567890", false, false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(OldDiary::isMonthName(name), c.month);
        EXPECT_EQ(OldDiary::isPageName(name), c.page);
    }
    // Page numbers count days from 1 January 1904: 3 is 4 January 1904, 36296 is 17 May 2003.
    EXPECT_EQ(OldDiary::dateOfPage(36296), Date::fromYmd(2003, 5, 17));
    EXPECT_EQ(OldDiary::dateOfPage(3), Date::fromYmd(1904, 1, 4));
}

TEST(MigrationPassword, oneLineEndIsDroppedAndTheTextMustBeShiftJis)
{
    struct Case
    {
        QByteArray bytes;
        std::optional<QString> password;
    };
    // One trailing \r, \r\n or \n is dropped and only one, so "pw\r\r" keeps a \r; spaces stay; a
    // lone 0x82 lead byte fails; empty input or a bare line end gives no password.
    const Case cases[] = {
        {sjis(u"秘密pw"_s) + "\r", u"秘密pw"_s},
        {QByteArray("pw\r\n"), u"pw"_s},
        {QByteArray("pw\n"), u"pw"_s},
        {QByteArray("pw\r\r"), u"pw\r"_s},
        {QByteArray(" pw "), u" pw "_s},
        {QByteArray("pw"), u"pw"_s},
        {QByteArray("\x82"), std::nullopt},
        {QByteArray("p\x82 w"), std::nullopt},
        {QByteArray(), std::nullopt},
        {QByteArray("\r"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Migration::oldPassword(c.bytes), c.password);
    }
}

TEST(MigrationPassword, theOldPasswordBecomesOurHash)
{
    QTemporaryDir base, ours;
    const QString predecessor = PredecessorFixture::build(base.path());
    const QString oldData = QDir(predecessor).filePath(u"Data"_s);
    const Migration::StepResult result = Migration::migratePassword(oldData, ours.path());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
    const QByteArray stored = contents(PassFile::path(ours.path()));
    // Stored as an argon2id string without the old Shift-JIS bytes; only the exact password
    // verifies, not one with a trailing \r.
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains(sjis(u"秘密"_s)));
    EXPECT_TRUE(PassFile::verify(ours.path(), u"秘密pw"_s));
    EXPECT_FALSE(PassFile::verify(ours.path(), u"秘密pw\r"_s));
}

TEST(MigrationPassword, anUnreadableOldPasswordIsToldAndNoLockIsSet)
{
    QTemporaryDir base, ours;
    PredecessorFixture::put(QDir(base.path()).filePath(u"PassW"_s), QByteArray("\x82\r"));
    const Migration::StepResult result = Migration::migratePassword(base.path(), ours.path());
    // ok stays true: an unreadable password is reported in the message but does not stop the
    // migration, and no lock is set.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message,
              u"引き継ぎ元のパスワードを読み取れませんでした。パスワードは設定せずに処理を続けます。"_s);
    EXPECT_FALSE(PassFile::exists(ours.path()));

    QTemporaryDir none;
    // No old PassW at all: no message and no lock.
    EXPECT_TRUE(Migration::migratePassword(none.path(), ours.path()).message.isEmpty());
    EXPECT_FALSE(PassFile::exists(ours.path()));
}

TEST(MigrationColourSets, onlyRegularFilesWithUsableNamesComeOver)
{
    QTemporaryDir base, ours;
    const QString oldSets = QDir(base.path()).filePath(u"Colorset"_s);
    PredecessorFixture::put(QDir(oldSets).filePath(u"海"_s), QByteArray("sea set"));
    PredecessorFixture::put(QDir(oldSets).filePath(u".hidden"_s), QByteArray("x"));
    PredecessorFixture::put(QDir(oldSets).filePath(u"sub/inner"_s), QByteArray("y"));
    QFile::link(QDir(oldSets).filePath(u"海"_s), QDir(oldSets).filePath(u"link"_s));
    QStringList failures;
    // The dot file, the subfolder and the link are skipped without being counted as failures.
    EXPECT_TRUE(Migration::migrateColourSets(base.path(), ours.path(), &failures));
    EXPECT_TRUE(failures.isEmpty());
    const QString sets = QDir(ours.path()).filePath(u"Colorset"_s);
    EXPECT_EQ(QDir(sets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"海"_s});
    EXPECT_EQ(contents(QDir(sets).filePath(u"海"_s)), QByteArray("sea set"));
}

TEST(MigrationColourSets, noOldSetsLeaveAnEmptyFolder)
{
    QTemporaryDir base, ours;
    QStringList failures;
    // With no old sets the folder is still created, empty.
    EXPECT_TRUE(Migration::migrateColourSets(base.path(), ours.path(), &failures));
    const QString sets = QDir(ours.path()).filePath(u"Colorset"_s);
    EXPECT_TRUE(QFileInfo(sets).isDir());
    EXPECT_TRUE(QDir(sets).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(MigrationChecks, dataIsAskedForBeforeDiary)
{
    QTemporaryDir base;
    const QDir p(base.path());
    // Data is checked before Diary, and any entry counts: a plain file named Diary, or a dangling
    // link named Data.
    EXPECT_EQ(Migration::checkPredecessor(p.path()), Migration::FolderCheck::NoData);
    PredecessorFixture::put(p.filePath(u"Diary"_s), "a file counts");
    EXPECT_EQ(Migration::checkPredecessor(p.path()), Migration::FolderCheck::NoData);
    QFile::link(p.filePath(u"nowhere"_s), p.filePath(u"Data"_s));
    EXPECT_EQ(Migration::checkPredecessor(p.path()), Migration::FolderCheck::Ok);
    QFile::remove(p.filePath(u"Diary"_s));
    EXPECT_EQ(Migration::checkPredecessor(p.path()), Migration::FolderCheck::NoDiary);
}
