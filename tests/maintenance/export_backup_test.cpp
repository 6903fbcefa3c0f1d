#include "maintenance/export_backup.h"

#include "app/page_names.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A page's date line as the export writes it, without its CR.
QByteArray day(int y, int m, int d)
{
    return systemShortDate(Date::fromYmd(y, m, d)).toUtf8();
}

class MaintenanceFiles : public ::testing::Test
{
protected:
    QString at(const QString &rel) const { return dir.path() + u'/' + rel; }
    void put(const QString &rel, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(at(rel)).absolutePath());
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString &rel) const
    {
        QFile f(at(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    int modeOf(const QString &rel) const
    {
        struct stat info;
        return lstat(QFile::encodeName(at(rel)).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    bool labelsWork() const
    {
        const QString probe = at(u"probe"_s);
        QFile(probe).open(QIODevice::WriteOnly);
        return SetFileLabel(probe, 2) == 0;
    }
    QTemporaryDir dir;
};

TEST_F(MaintenanceFiles, exportAll_writesDateLineAndTextWithCrForEachPageInDateOrder)
{
    put(u"Diary/20240305"_s, "x\ry");
    put(u"Diary/20240301"_s, "abc");
    put(u"Diary/notes.txt"_s, "not a page");
    put(u"Diary/.hidden"_s, "nor this");

    const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);

    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 1) + "\rabc\r\r" + day(2024, 3, 5) + "\rx\ry\r\r");
}

TEST_F(MaintenanceFiles, exportMarked_withoutMarks_createsAnEmptyFile)
{
    put(u"Diary/20240301"_s, "abc");
    const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::MarkedPages);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(get(u"out.txt"_s), QByteArray());
}

TEST_F(MaintenanceFiles, exportMarked_takesOnlyTheMarkedPages)
{
    if (!labelsWork())
        GTEST_SKIP() << "no extended attributes here";
    put(u"Diary/20240301"_s, "plain");
    put(u"Diary/20240302"_s, "marked");
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240302"_s), 1), 0);
    ASSERT_TRUE(exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::MarkedPages).ok());
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 2) + "\rmarked\r\r");
}

TEST_F(MaintenanceFiles, export_missingOrEmptyDiary_doesNothing)
{
    auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);
    EXPECT_EQ(r.status, MaintenanceResult::NothingToDo);
    QDir().mkpath(at(u"Diary"_s));
    r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);
    EXPECT_EQ(r.status, MaintenanceResult::NothingToDo);
    EXPECT_FALSE(QFile::exists(at(u"out.txt"_s)));
}

TEST_F(MaintenanceFiles, export_targetInsideDiary_isRefusedAndWritesNothing)
{
    put(u"Diary/20240301"_s, "abc");
    const auto r = exportPages(at(u"Diary"_s), at(u"Diary/20240302"_s), ExportKind::AllPages);
    EXPECT_EQ(r.status, MaintenanceResult::Refused);
    EXPECT_FALSE(QFile::exists(at(u"Diary/20240302"_s)));
}

// Every way the writer can fail, as root too: the old file stays, the
// reason comes back, and the command reports no success.
TEST_F(MaintenanceFiles, export_failingWriter_failsAndKeepsTheOldFile)
{
    put(u"Diary/20240301"_s, "abc");
    put(u"out.txt"_s, "old");
    struct Case
    {
        const char *name;
        void (*breakIt)(AtomicFile::SystemCalls &);
    };
    const Case cases[] = {
        {"full disk",
         [](AtomicFile::SystemCalls &c) {
             c.write = [](int, const void *, size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
         }},
        {"failing sync",
         [](AtomicFile::SystemCalls &c) {
             c.fdatasync = [](int) {
                 errno = EIO;
                 return -1;
             };
         }},
        {"failing rename",
         [](AtomicFile::SystemCalls &c) {
             c.rename = [](const char *, const char *) {
                 errno = EIO;
                 return -1;
             };
         }},
    };
    for (const Case &c : cases) {
        AtomicFile::SystemCallsGuard guard;
        c.breakIt(AtomicFile::systemCalls());
        const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages, at(u"Main"_s));
        EXPECT_EQ(r.status, MaintenanceResult::Failed) << c.name;
        EXPECT_FALSE(r.message.isEmpty()) << c.name;
        EXPECT_EQ(get(u"out.txt"_s), QByteArray("old")) << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_s});
}

// An export of a diary of decades was joined in memory and written in one
// piece: tens of megabytes taken afresh by each export. It goes out in
// bounded pieces, the same bytes in the same order; a disk that fills part
// way through keeps the old export whole and leaves no temporary file.
TEST_F(MaintenanceFiles, export_ofALargeDiary_goesOutInBoundedPiecesAndFailsWhole)
{
    QByteArray expected;
    QDate day(1990, 1, 1);
    for (int i = 0; i < 1200; ++i, day = day.addDays(1)) {
        const QString name = day.toString(u"yyyyMMdd"_s);
        // Now and then a page larger than the whole buffer.
        const QByteArray text = i % 400 == 7
                                    ? QByteArray(300 * 1024, 'L')
                                    : QByteArray::number(i) + QByteArray(200 + i % 1300, 'a' + i % 26);
        put(u"Diary/"_s + name, text);
        expected += exportRecord(name, text);
    }
    ASSERT_GT(expected.size(), 1024 * 1024);

    std::vector<size_t> pieces;
    {
        AtomicFile::SystemCallsGuard guard;
        AtomicFile::systemCalls().write = [&pieces](int fd, const void *data, size_t size) {
            pieces.push_back(size);
            return ::write(fd, data, size);
        };
        const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
    }
    EXPECT_EQ(get(u"out.txt"_s), expected);
    ASSERT_GT(pieces.size(), 8u);
    for (const size_t piece : pieces)
        EXPECT_LE(piece, size_t(310 * 1024)) << "a piece larger than the buffer and the largest page";

    for (const qsizetype failAfter : {qsizetype(0), qsizetype(100), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(failAfter);
        AtomicFile::SystemCallsGuard guard;
        qsizetype written = 0;
        AtomicFile::systemCalls().write = [&](int fd, const void *data, size_t size) -> ssize_t {
            if (written >= failAfter) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t n = ::write(fd, data, std::min<size_t>(size, size_t(failAfter - written)));
            written += n;
            return n;
        };
        const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);
        EXPECT_EQ(r.status, MaintenanceResult::Failed);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(get(u"out.txt"_s), expected) << "the old export stays whole";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_s});
    }
}

TEST_F(MaintenanceFiles, export_targetAnywhereInsideTheDataRoot_isRefused)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Data/PassW"_s, "hash");
    ASSERT_TRUE(QFile::link(at(u"Main/Data/PassW"_s), at(u"alias"_s)));
    for (const QString &target :
         {u"Main/Data/PassW"_s, u"Main/Data/Mrwlf Prefs"_s, u"Main/out.txt"_s, u"alias"_s}) {
        const auto r = exportPages(at(u"Main/Diary"_s), at(target), ExportKind::AllPages, at(u"Main"_s));
        EXPECT_EQ(r.status, MaintenanceResult::Refused) << target.toStdString();
    }
    EXPECT_EQ(get(u"Main/Data/PassW"_s), QByteArray("hash"));
    EXPECT_FALSE(QFile::exists(at(u"Main/Data/Mrwlf Prefs"_s)));
}

TEST_F(MaintenanceFiles, export_aFolderNamedLikeAPage_isPassedOver)
{
    put(u"Diary/20240301"_s, "abc");
    QDir().mkpath(at(u"Diary/20240302"_s));
    put(u"Diary/.20240301.Ab12Cd"_s, "a half-saved page");
    const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 1) + "\rabc\r\r");
}

TEST_F(MaintenanceFiles, exportMarked_takesPageFilesOnly)
{
    if (!labelsWork())
        GTEST_SKIP() << "no extended attributes here";
    put(u"Diary/20240301"_s, "page");
    put(u"Diary/notes.txt"_s, "not a page");
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240301"_s), 1), 0);
    ASSERT_EQ(SetFileLabel(at(u"Diary/notes.txt"_s), 1), 0);
    ASSERT_TRUE(exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::MarkedPages).ok());
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 1) + "\rpage\r\r");
}

// Checked pages among everything else that can stand under a page's name:
// each page's mark and text belong together, and nothing else is taken.
TEST_F(MaintenanceFiles, exportMarked_amongUncheckedDamagedAndNonPageEntries_takesTheCheckedPagesWhole)
{
    if (!labelsWork())
        GTEST_SKIP() << "no extended attributes here";
    put(u"Diary/20240301"_s, "one");
    put(u"Diary/20240302"_s, "two, unchecked");
    put(u"Diary/20240303"_s, QByteArray());
    put(u"Diary/20240304"_s, "damaged mark");
    put(u"elsewhere"_s, "not in the diary");
    put(u"Diary/20240307"_s, "seven\rend");
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240301"_s), 1), 0);
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240303"_s), 7), 0);
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240307"_s), 4), 0);
    ASSERT_EQ(::setxattr(QFile::encodeName(at(u"Diary/20240304"_s)).constData(),
                         fileLabelAttribute().constData(), "9", 1, 0),
              0);
    ASSERT_EQ(SetFileLabel(at(u"elsewhere"_s), 2), 0);
    ASSERT_TRUE(QFile::link(at(u"elsewhere"_s), at(u"Diary/20240305"_s)));
    QDir().mkpath(at(u"Diary/20240306"_s));
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240306"_s), 2), 0);
    const auto r = exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::MarkedPages);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 1) + "\rone\r\r" + day(2024, 3, 3) + "\r\r\r" +
                                     day(2024, 3, 7) + "\rseven\rend\r\r");
}

// Exporting a few checked pages must not cost a read of the whole diary.
TEST_F(MaintenanceFiles, exportMarked_readsTheTextOfTheCheckedPagesOnly)
{
    if (!labelsWork())
        GTEST_SKIP() << "no extended attributes here";
    const QByteArray big(1 << 20, 'a');
    for (int day = 1; day <= 4; ++day)
        put(u"Diary/2024030%1"_s.arg(day), big);
    put(u"Diary/20240305"_s, "checked");
    ASSERT_EQ(SetFileLabel(at(u"Diary/20240305"_s), 1), 0);
    const auto bytesRead = [] {
        QFile io(u"/proc/self/io"_s);
        const QByteArray all = io.open(QIODevice::ReadOnly) ? io.readAll() : QByteArray();
        const qsizetype at = all.indexOf("rchar:");
        return at < 0 ? qint64(-1) : all.mid(at + 6, all.indexOf('\n', at) - at - 6).trimmed().toLongLong();
    };
    const qint64 before = bytesRead();
    if (before < 0)
        GTEST_SKIP() << "no read accounting here";
    ASSERT_TRUE(exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::MarkedPages).ok());
    EXPECT_LT(bytesRead() - before, big.size());
    EXPECT_EQ(get(u"out.txt"_s), day(2024, 3, 5) + "\rchecked\r\r");
}

TEST_F(MaintenanceFiles, export_fileIsForTheOwnerOnly)
{
    put(u"Diary/20240301"_s, "abc");
    ASSERT_TRUE(exportPages(at(u"Diary"_s), at(u"out.txt"_s), ExportKind::AllPages).ok());
    EXPECT_EQ(modeOf(u"out.txt"_s), 0600);
}

// Asks the work to stop once it has reached a given item.
class StopAfter final : public WorkStep
{
public:
    explicit StopAfter(int items) : m_left(items) {}
    void progress(int, int) override {}
    bool stopRequested() override { return m_left-- <= 0; }

private:
    int m_left;
};

// What lies in the test's folder, hidden names too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A quit during an export stops it between pages: the target keeps its old
// text and no temporary file is left beside it.
TEST_F(MaintenanceFiles, export_stoppedOnTheWay_leavesTheOldTargetAndNoTemporaryFile)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Diary/20240302"_s, "def");
    put(u"Main/Diary/20240303"_s, "ghi");
    for (const bool hadOne : {false, true}) {
        SCOPED_TRACE(hadOne);
        QDir(at(u"out"_s)).removeRecursively();
        QDir().mkpath(at(u"out"_s));
        if (hadOne)
            put(u"out/all.txt"_s, "old");
        StopAfter step(2);
        const auto r = exportPages(at(u"Main/Diary"_s), at(u"out/all.txt"_s), ExportKind::AllPages,
                                   at(u"Main"_s), &step);
        EXPECT_EQ(r.status, MaintenanceResult::Stopped);
        EXPECT_EQ(entriesOf(at(u"out"_s)), hadOne ? QStringList{u"all.txt"_s} : QStringList{});
        if (hadOne) {
            EXPECT_EQ(get(u"out/all.txt"_s), QByteArray("old"));
        }
    }
}

// A new backup is made under a name of its own and takes the target's name
// only complete: stopped or failed, it leaves nothing beside the data root.
TEST_F(MaintenanceFiles, backup_stoppedOnTheWay_leavesNothingUnderAnyName)
{
    for (int i = 1; i <= 6; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    const QStringList before = entriesOf(dir.path());
    for (const int items : {0, 1, 3, 5}) {
        SCOPED_TRACE(items);
        StopAfter step(items);
        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);
        EXPECT_EQ(r.status, MaintenanceResult::Stopped);
        EXPECT_EQ(entriesOf(dir.path()), before);
    }
    // Not asked to stop, the same copy is whole under its name, and its
    // temporary name is gone.
    StopAfter never(1000);
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s), &never).ok());
    QStringList after = before;
    after << u"backup"_s;
    after.sort();
    EXPECT_EQ(entriesOf(dir.path()), after);
    EXPECT_EQ(entriesOf(at(u"backup/Diary"_s)).size(), 6);
    EXPECT_EQ(get(u"backup/Data/Mrwlf Prefs"_s), QByteArray("prefs"));
}

// Sends the process a quit signal at a given item, and from then on asks
// the work to stop as the windows do: while the request waits.
class SignalAt final : public WorkStep
{
public:
    explicit SignalAt(int item) : m_left(item) {}
    void progress(int, int) override {}
    bool stopRequested() override
    {
        if (m_left-- == 0)
            std::raise(SIGTERM);
        return quitRequested();
    }

private:
    int m_left;
};

// A quit signal stops a backup, whose unfinished copy is then removed
// before the event loop has the request: from a slow disk that may take
// longer than the quit's grace. Each file removed shows the program going
// forward, so the copy goes whole and the quit runs after.
TEST_F(MaintenanceFiles, backup_quitSignalWhileTheUnfinishedCopyGoesSlowly_waitsForItsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < 100; ++i)
        put(u"Main/Diary/"_s + GetDate8Keta(Date::fromYmd(2024, 1, 1).addDays(i)), "page");
    // The copy goes to a file system held in memory: the sync the backup
    // waits for before it unwinds costs nothing there, so only the removal
    // is slow, and it alone outlasts the grace.
    if (!QFileInfo(u"/dev/shm"_s).isWritable())
        GTEST_SKIP() << "no file system in memory to copy to";
    QTemporaryDir memory(u"/dev/shm/backup-XXXXXX"_s);
    ASSERT_TRUE(memory.isValid());
    EXPECT_EXIT(
        {
            bool quitRan = false;
            quitOnTerminationSignals([&quitRan] { quitRan = true; }, 1);
            BackupCallsGuard guard;
            // 25 ms a file: some two seconds for the files copied before
            // the signal, twice the grace.
            backupCalls().removeFile = [](int folder, const char *name) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                return ::unlinkat(folder, name, 0);
            };
            SignalAt step(90);
            const MaintenanceResult r = backupTree(at(u"Main"_s), memory.filePath(u"backup"_s), &step);
            const bool leftNothing =
                r.status == MaintenanceResult::Stopped && entriesOf(memory.path()).isEmpty();
            QCoreApplication::processEvents();
            memory.remove();
            dir.remove();
            std::_Exit(!leftNothing ? 3 : quitRan ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}

// Into a folder of the user's, a stopped copy leaves each file whole, old
// or new, and the user's own files as they were.
TEST_F(MaintenanceFiles, backup_intoAnExistingFolderStoppedOnTheWay_leavesEveryFileWhole)
{
    put(u"Main/Diary/20240301"_s, "new1");
    put(u"Main/Diary/20240302"_s, "new2");
    put(u"backup/Diary/20240301"_s, "old1");
    put(u"backup/keep.txt"_s, "kept");
    StopAfter step(3);
    EXPECT_EQ(backupTree(at(u"Main"_s), at(u"backup"_s), &step).status, MaintenanceResult::Stopped);
    EXPECT_EQ(get(u"backup/keep.txt"_s), QByteArray("kept"));
    const QByteArray first = get(u"backup/Diary/20240301"_s);
    EXPECT_TRUE(first == "old1" || first == "new1") << first.constData();
    for (const QString &name : entriesOf(at(u"backup/Diary"_s)))
        EXPECT_FALSE(name.startsWith(u'.')) << qPrintable(name);
}

TEST_F(MaintenanceFiles, backup_filesAndFoldersAreForTheOwnerOnly)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Data/PassW"_s, "hash");
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_EQ(modeOf(u"backup"_s), 0700);
    EXPECT_EQ(modeOf(u"backup/Diary"_s), 0700);
    EXPECT_EQ(modeOf(u"backup/Diary/20240301"_s), 0600);
    EXPECT_EQ(modeOf(u"backup/Data/PassW"_s), 0600);
}

TEST_F(MaintenanceFiles, backup_ofADataRootThatIsALink_copiesTheFiles)
{
    put(u"disk/Main/Diary/20240301"_s, "abc");
    ASSERT_TRUE(QFile::link(at(u"disk/Main"_s), at(u"Main"_s)));
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_FALSE(QFileInfo(at(u"backup"_s)).isSymLink());
    EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("abc"));
}

TEST_F(MaintenanceFiles, backup_leavesTheWritersLeftoversBehind)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Diary/.20240301.Ab12Cd"_s, "a half-saved page");
    put(u"Main/Data/.PHData.mwtmp-Ab12Cd"_s, "a half-written file");
    put(u"Main/.morrowleaf.lock"_s, "12345\nmorrowleaf\nhost\n");
    ASSERT_TRUE(AtomicFile::isLeftover(u".PHData.mwtmp-Ab12Cd"_s));
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_FALSE(QFileInfo::exists(at(u"backup/.morrowleaf.lock"_s))) << "a restored copy would look open";
    EXPECT_EQ(QDir(at(u"backup/Diary"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"20240301"_s});
    EXPECT_TRUE(QDir(at(u"backup/Data"_s))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(MaintenanceFiles, backup_failingSyncAtTheEnd_isReportedAndLeavesNothing)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Diary/20240302"_s, "def");
    AtomicFile::SystemCallsGuard guard;
    AtomicFile::systemCalls().syncFileSystem = [](int) {
        errno = EIO;
        return -1;
    };
    const QStringList before = entriesOf(dir.path());
    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
    EXPECT_EQ(r.status, MaintenanceResult::Failed);
    EXPECT_EQ(r.message, u"バックアップをディスクに書き込めませんでした（"_s +
                             QString::fromLocal8Bit(std::strerror(EIO)) + u"）。"_s);
    // Nothing that could pass for a backup is left, nor its parts.
    EXPECT_EQ(entriesOf(dir.path()), before);
}

// A new backup short of an item was made whole and then deleted while the
// notice listed what was missing as if the rest were there. The rest is
// kept, synced and under the target's name as a complete backup is, and
// the notice says so and lists what is missing.
TEST_F(MaintenanceFiles, backup_newWithItemsThatCouldNotBeCopied_keepsTheRestUnderItsNameAndListsThem)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Diary/20240302"_s, "def");
    struct Case
    {
        const char *name;
        void (*breakIt)(AtomicFile::SystemCalls &);
    };
    const Case cases[] = {
        {"full disk after the first file",
         [](AtomicFile::SystemCalls &c) {
             static int calls;
             calls = 0;
             c.write = [](int fd, const void *data, size_t size) -> ssize_t {
                 if (++calls > 1) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return ::write(fd, data, size);
             };
         }},
        {"a file that cannot take its name after the first",
         [](AtomicFile::SystemCalls &c) {
             static int calls;
             calls = 0;
             c.renameAt = [](int from, const char *fromName, int to, const char *toName) {
                 if (++calls > 1) {
                     errno = EIO;
                     return -1;
                 }
                 return ::renameat(from, fromName, to, toName);
             };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(at(u"backup"_s)).removeRecursively();
        const QStringList before = entriesOf(dir.path());
        QStringList calls;
        AtomicFile::SystemCallsGuard guard;
        c.breakIt(AtomicFile::systemCalls());
        AtomicFile::systemCalls().syncFileSystem = [&calls](int fd) {
            calls << u"sync"_s;
            return ::syncfs(fd);
        };
        BackupCallsGuard backupGuard;
        backupCalls().renameNoReplace =
            [&calls, rename = backupCalls().renameNoReplace](int folder, const char *from, const char *to) {
                calls << u"rename to "_s + QFile::decodeName(to);
                return rename(folder, from, to);
            };

        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));

        EXPECT_EQ(r.status, MaintenanceResult::DoneWithWarning);
        const QStringList lines = r.message.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << r.message.toStdString();
        EXPECT_EQ(lines[0], u"バックアップを作りましたが、コピーできなかった項目があります（1件）:"_s);
        EXPECT_TRUE(lines[1].startsWith(at(u"backup/Diary/2024030"_s))) << lines[1].toStdString();
        // Synced before it took its name; under its name only, the page
        // that was copied in it and the one that was not named.
        EXPECT_EQ(calls, (QStringList{u"sync"_s, u"rename to backup"_s}));
        QStringList after = before;
        after << u"backup"_s;
        after.sort();
        EXPECT_EQ(entriesOf(dir.path()), after);
        const QStringList pages = entriesOf(at(u"backup/Diary"_s));
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(get(u"backup/Diary/"_s + pages[0]), get(u"Main/Diary/"_s + pages[0]));
        EXPECT_TRUE(lines[1].startsWith(
            at(u"backup/Diary/"_s + (pages[0].endsWith(u'1') ? u"20240302"_s : u"20240301"_s))));
    }
}

// The finished copy could not take the target's name (its folder made
// read-only meanwhile): it was deleted, an empty hidden folder stayed and
// the notice named only the target. Nothing hidden stays, and the notice
// says that no backup was made; where the hidden folder cannot be removed,
// it says where it is.
TEST_F(MaintenanceFiles, backup_whoseCopyCannotTakeItsName_leavesNothingHiddenAndSaysNoBackupWasMade)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    const QString noName = u"バックアップは作られていません。できあがったコピーを「"_s + at(u"backup"_s) +
                           u"」として置けませんでした（"_s + QString::fromLocal8Bit(std::strerror(EACCES)) +
                           u"）。"_s;
    for (const bool folderStays : {false, true}) {
        SCOPED_TRACE(folderStays);
        const QStringList before = entriesOf(dir.path());
        BackupCallsGuard guard;
        backupCalls().renameNoReplace = [](int, const char *, const char *) {
            errno = EACCES;
            return -1;
        };
        if (folderStays) {
            // As in a folder made read-only: what is inside the copy goes,
            // the copy's own folder cannot.
            backupCalls().removeFolder = [remove = backupCalls().removeFolder](int folder, const char *name) {
                if (QByteArray(name).endsWith(".partial")) {
                    errno = EACCES;
                    return -1;
                }
                return remove(folder, name);
            };
        }

        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));

        EXPECT_EQ(r.status, MaintenanceResult::Failed);
        if (!folderStays) {
            EXPECT_EQ(r.message, noName);
            EXPECT_EQ(entriesOf(dir.path()), before);
            continue;
        }
        QStringList left = entriesOf(dir.path());
        for (const QString &name : before)
            left.removeOne(name);
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0], u".backup.%1-0.partial"_s.arg(::getpid()));
        EXPECT_TRUE(entriesOf(at(left[0])).isEmpty()) << "no copy of the diary stays hidden";
        EXPECT_EQ(r.message, noName + u"\n隠しフォルダ「"_s + at(left[0]) +
                                 u"」が残っています。不要なら削除してください。"_s);
    }
}

// The name of a new backup was made durable after the rename; when that
// sync failed, the backup was told as failed although it was there whole.
TEST_F(MaintenanceFiles, backup_whoseNameCannotBeSynced_isMadeAndSaysItMayNotBeOnTheDiskYet)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    const QString eio = QString::fromLocal8Bit(std::strerror(EIO));
    for (const bool itemMissing : {false, true}) {
        SCOPED_TRACE(itemMissing);
        QDir(at(u"backup"_s)).removeRecursively();
        BackupCallsGuard guard;
        backupCalls().fsyncFolder = [](int) {
            errno = EIO;
            return -1;
        };
        AtomicFile::SystemCallsGuard calls;
        if (itemMissing) {
            AtomicFile::systemCalls().write = [](int fd, const void *data, size_t size) -> ssize_t {
                if (QByteArray::fromRawData(static_cast<const char *>(data), qsizetype(size)) == "prefs") {
                    errno = ENOSPC;
                    return -1;
                }
                return ::write(fd, data, size);
            };
        }

        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));

        EXPECT_EQ(r.status, MaintenanceResult::DoneWithWarning);
        EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("abc"));
        EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, u"backup"_s}));
        const QString notOnDisk = u"まだディスクに書き込まれていないおそれがあります（"_s + eio + u"）。"_s;
        if (itemMissing) {
            EXPECT_EQ(r.message, u"バックアップを作りましたが、コピーできなかった項目があります（1件）:\n"_s +
                                     at(u"backup/Data/Mrwlf Prefs"_s) + u"（"_s +
                                     QString::fromLocal8Bit(std::strerror(ENOSPC)) + u"）\nまた、"_s +
                                     notOnDisk);
        } else {
            EXPECT_EQ(r.message, u"バックアップを作りましたが、"_s + notOnDisk);
        }
    }
}

TEST_F(MaintenanceFiles, backup_copiesTheTreeWithEmptyFoldersAndDotFiles)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Data/Mrwlf Prefs"_s, QByteArray("\x00\x01prefs", 7));
    put(u"Main/Data/.PassW"_s, "hash");
    QDir().mkpath(at(u"Main/Data/ListCash"_s));

    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));

    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("abc"));
    EXPECT_EQ(get(u"backup/Data/Mrwlf Prefs"_s), QByteArray("\x00\x01prefs", 7));
    EXPECT_EQ(get(u"backup/Data/.PassW"_s), QByteArray("hash"));
    EXPECT_TRUE(QFileInfo(at(u"backup/Data/ListCash"_s)).isDir());
}

TEST_F(MaintenanceFiles, backup_intoAnExistingFolder_addsAndReplacesButDeletesNothing)
{
    put(u"Main/Diary/20240301"_s, "new");
    put(u"backup/Diary/20240301"_s, "old");
    put(u"backup/keep.txt"_s, "kept");
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("new"));
    EXPECT_EQ(get(u"backup/keep.txt"_s), QByteArray("kept"));
}

TEST_F(MaintenanceFiles, backup_keepsCheckMarks)
{
    if (!labelsWork())
        GTEST_SKIP() << "no extended attributes here";
    put(u"Main/Diary/20240301"_s, "abc");
    ASSERT_EQ(SetFileLabel(at(u"Main/Diary/20240301"_s), 3), 0);
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_EQ(GetFileLabel(at(u"backup/Diary/20240301"_s)), 3);
}

TEST_F(MaintenanceFiles, backup_targetInsideTheDataRoot_isRefused)
{
    put(u"Main/Diary/20240301"_s, "abc");
    for (const QString &target : {u"Main"_s, u"Main/Data/copy"_s, u"other/../Main/x"_s}) {
        const auto r = backupTree(at(u"Main"_s), at(target));
        EXPECT_EQ(r.status, MaintenanceResult::Refused) << target.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(at(u"Main/Data/copy"_s)));
}

TEST_F(MaintenanceFiles, backup_targetReachingTheDataRootThroughALink_isRefused)
{
    put(u"Main/Diary/20240301"_s, "abc");
    ASSERT_TRUE(QFile::link(at(u"Main"_s), at(u"alias"_s)));
    EXPECT_EQ(backupTree(at(u"Main"_s), at(u"alias/copy"_s)).status, MaintenanceResult::Refused);
}

TEST_F(MaintenanceFiles, backup_neitherFollowsNorCopiesLinks)
{
    put(u"secret/file"_s, "outside");
    put(u"Main/Diary/20240301"_s, "abc");
    QDir().mkpath(at(u"Main/Data"_s));
    ASSERT_TRUE(QFile::link(at(u"secret"_s), at(u"Main/Data/linkdir"_s)));
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_FALSE(QFileInfo::exists(at(u"backup/Data/linkdir"_s)));
    EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("abc"));
}

TEST_F(MaintenanceFiles, backup_anItemThatCannotBeCopied_isReportedNotHidden)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"backup/Diary"_s, "a file where a folder must go");
    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
    EXPECT_EQ(r.status, MaintenanceResult::DoneWithWarning);
    EXPECT_TRUE(r.message.contains(u"Diary"_s));
}

TEST_F(MaintenanceFiles, backup_ontoAFullDisk_saysWhyEachItemWasNotCopied)
{
    put(u"Main/Diary/20240301"_s, "abc");
    AtomicFile::SystemCallsGuard full;
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
    EXPECT_EQ(r.status, MaintenanceResult::DoneWithWarning);
    const QString item =
        at(u"backup/Diary/20240301"_s) + u"（"_s + QString::fromLocal8Bit(std::strerror(ENOSPC)) + u"）"_s;
    EXPECT_TRUE(r.message.split(u'\n').contains(item)) << r.message.toStdString();
}

TEST_F(MaintenanceFiles, backup_aFolderWhereAFileGoes_isReportedAndKept)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"backup/Diary/20240301/inside"_s, "the user's own file");
    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
    EXPECT_EQ(r.status, MaintenanceResult::DoneWithWarning);
    EXPECT_TRUE(r.message.contains(u"20240301"_s)) << r.message.toStdString();
    EXPECT_EQ(get(u"backup/Diary/20240301/inside"_s), QByteArray("the user's own file"));
    EXPECT_EQ(QDir(at(u"backup/Diary"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"20240301"_s})
        << "no temporary file is left beside it";
}

// The number of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that runs for the life of the object.
struct RunningProcess
{
    RunningProcess()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            char byte;
            (void)::read(fds[0], &byte, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(fds[0]);
        release = fds[1];
    }
    ~RunningProcess()
    {
        ::close(release);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
    RunningProcess(const RunningProcess &) = delete;
    RunningProcess &operator=(const RunningProcess &) = delete;

    pid_t pid = -1;
    int release = -1;
};

// The hidden folders killed backups leave beside their target are removed
// by the next backup there: exactly the names a backup of that target (or
// one too long for it) makes, folders of this user only, of processes that
// no longer run; nothing else beside the target, and nothing through a
// link.
TEST_F(MaintenanceFiles, backup_removesTheHiddenCopiesOfEndedBackupsOnlyBesideItsTarget)
{
    put(u"Main/Diary/20240301"_s, "abc");
    const QString ended = QString::number(endedProcess());
    const QString self = QString::number(::getpid());
    const RunningProcess other;
    ASSERT_GT(other.pid, 0);
    const QString running = QString::number(other.pid);
    put(u"outside/file"_s, "not the diary's");
    const QStringList removed = {
        u".backup.%1-0.partial"_s.arg(ended),
        u".backup.%1-12.partial"_s.arg(ended),
        u".morrowleaf-backup.%1-0.partial"_s.arg(ended),
    };
    for (const QString &name : removed)
        put(name + u"/Diary/20240301"_s, "a copy of a page");
    const QStringList kept = {
        u".backup.%1-0.partial"_s.arg(self),               // this process's own work
        u".backup.%1-0.partial"_s.arg(running),            // another running process's
        u".morrowleaf-backup.%1-3.partial"_s.arg(running), // the same, its short name
        u".other.%1-0.partial"_s.arg(ended),               // another target's
        // Names near the pattern but not of it.
        u".backup.%1-0.partial.old"_s.arg(ended),
        u".backup.%1.partial"_s.arg(ended),
        u".backup.0%1-0.partial"_s.arg(ended),
        u".backup.%1-01.partial"_s.arg(ended),
        u".backup.%1-0.partia"_s.arg(ended),
        u"backup.%1-0.partial"_s.arg(ended),
        u".backup.-%1-0.partial"_s.arg(ended),
        u".backup.%1-0.partial"_s.arg(u"99999999999999999"_s),
    };
    for (const QString &name : kept)
        put(name + u"/keep"_s, "kept");
    put(u".backup.%1-1.partial"_s.arg(ended), "a file of that name");
    ASSERT_TRUE(QFile::link(at(u"outside"_s), at(u".backup.%1-2.partial"_s.arg(ended))));
    // Another user's folder (only root can make one here).
    const QString others = u".backup.%1-3.partial"_s.arg(ended);
    put(others + u"/keep"_s, "kept");
    const bool hasOthers = ::chown(QFile::encodeName(at(others)).constData(), 54321, 54321) == 0;

    const QStringList before = entriesOf(dir.path());
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());

    QStringList expected = before;
    for (const QString &name : removed)
        expected.removeOne(name);
    expected << u"backup"_s;
    expected.sort();
    EXPECT_EQ(entriesOf(dir.path()), expected);
    for (const QString &name : kept)
        EXPECT_EQ(get(name + u"/keep"_s), QByteArray("kept")) << name.toStdString();
    EXPECT_EQ(get(u".backup.%1-1.partial"_s.arg(ended)), QByteArray("a file of that name"));
    EXPECT_TRUE(QFileInfo(at(u".backup.%1-2.partial"_s.arg(ended))).isSymLink());
    EXPECT_EQ(get(u"outside/file"_s), QByteArray("not the diary's"));
    if (hasOthers) {
        EXPECT_EQ(get(others + u"/keep"_s), QByteArray("kept"));
    }
}

// Lets the work copy a few items, then waits for a test that kills it: the
// backup's hidden copy is then what a killed process leaves.
class WaitForTheKill final : public WorkStep
{
public:
    WaitForTheKill(int items, int ready, int release) : m_left(items), m_ready(ready), m_release(release) {}
    void progress(int, int) override {}
    bool stopRequested() override
    {
        if (m_left-- > 0)
            return false;
        char byte = 1;
        if (::write(m_ready, &byte, 1) != 1 || ::read(m_release, &byte, 1) >= 0)
            ::_exit(3); // the test ended without killing: go, leaving the copy
        return false;
    }

private:
    int m_left;
    int m_ready;
    int m_release;
};

// A backup whose process is killed part way leaves its hidden copy of the
// diary; the next backup into the same folder removes it once that
// process is gone, and not while it runs.
TEST_F(MaintenanceFiles, backup_afterABackupWasKilled_removesItsHiddenCopyOnceItsProcessIsGone)
{
    for (int i = 1; i <= 9; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        WaitForTheKill step(6, ready[1], release[0]);
        backupTree(at(u"Main"_s), at(u"copy"_s), &step);
        ::_exit(2);
    }
    ::close(ready[1]);
    ::close(release[0]);
    struct Reap
    {
        pid_t pid;
        int release;
        ~Reap()
        {
            ::close(release);
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reap{child, release[1]};
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const QString hidden = u".copy.%1-0.partial"_s.arg(child);
    ASSERT_FALSE(entriesOf(at(hidden + u"/Diary"_s)).isEmpty()) << "pages of the diary in a hidden folder";

    // Its process still runs: the copy it is making stays.
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"copy"_s)).ok());
    EXPECT_TRUE(QFileInfo(at(hidden)).isDir());

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    reap.pid = 0; // reaped

    // Into the folder the first backup made meanwhile, as into a new one.
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"copy"_s)).ok());
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, u"copy"_s}));
    EXPECT_EQ(entriesOf(at(u"copy/Diary"_s)).size(), 9);
}

// A target name of 255 bytes (the longest a name can be) left no room for
// the hidden name's additions: the backup failed where it had worked. It
// is made under a short hidden name that still names its process.
TEST_F(MaintenanceFiles, backup_underTheLongestName_isMadeThroughAShortHiddenName)
{
    put(u"Main/Diary/20240301"_s, "abc");
    const QString name = QString(85, QChar(0x65E5)); // 日, three bytes each
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    // What lies beside the target while the copy is made.
    class Look final : public WorkStep
    {
    public:
        explicit Look(QString folder) : m_folder(std::move(folder)) {}
        void progress(int, int) override {}
        bool stopRequested() override
        {
            if (seen.isEmpty())
                seen = entriesOf(m_folder);
            return false;
        }
        QStringList seen;

    private:
        QString m_folder;
    } look(dir.path());

    const auto r = backupTree(at(u"Main"_s), at(name), &look);

    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(look.seen, (QStringList{u".morrowleaf-backup.%1-0.partial"_s.arg(::getpid()), u"Main"_s}));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, name}));
    EXPECT_EQ(get(name + u"/Diary/20240301"_s), QByteArray("abc"));
}

TEST(BackupName, isBackupAndThePageNameOfTheDayInAsciiParentheses)
{
    EXPECT_EQ(backupDefaultName(Date::fromYmd(2026, 3, 7)), u"バックアップ(20260307)"_s);
}

} // namespace
