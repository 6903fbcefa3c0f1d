#include "maintenance/export_backup.h"

#include "app/page_names.h"
#include "platform/atomic_file.h"
#include "platform/disk_waits.h"
#include "platform/file_label.h"
#include "platform/quit_signals.h"
#include "support/disk_flush.h"
#include "support/no_threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sched.h>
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
        // The temporary file goes beside the event loop, before the end.
        ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
        EXPECT_EQ(entriesOf(at(u"out"_s)), hadOne ? QStringList{u"all.txt"_s} : QStringList{});
        if (hadOne) {
            EXPECT_EQ(get(u"out/all.txt"_s), QByteArray("old"));
        }
    }
}

// Asks the work to stop once the disk holds a flush, counting the asks
// made meanwhile.
class StopWhileHeld final : public WorkStep
{
public:
    explicit StopWhileHeld(const HeldFlush &disk) : m_disk(disk) {}
    void progress(int, int) override {}
    bool stopRequested() override
    {
        if (!m_disk.entered())
            return false;
        ++askedWhileHeld;
        return true;
    }
    int askedWhileHeld = 0;

private:
    const HeldFlush &m_disk;
};

// The export's flushes waited for the disk on the event loop's thread: an
// export of many MB to a USB stick held a quit beyond its grace, which
// ended the program unsaved and left the temporary file beside the target.
// The work is asked while the disk takes its time. Stopped in the flush of
// the file, the old target stays and the temporary file goes before the
// end; stopped in the flush of the folder after the rename, the export is
// there.
TEST_F(MaintenanceFiles, export_stoppedWhileTheDiskHoldsAFlush_isAnsweredAtOnce)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"Main/Diary/20240302"_s, "def");
    const QByteArray exported = exportRecord(u"20240301"_s, "abc") + exportRecord(u"20240302"_s, "def");
    for (const bool ofTheFolder : {false, true}) {
        SCOPED_TRACE(ofTheFolder);
        QDir(at(u"out"_s)).removeRecursively();
        put(u"out/all.txt"_s, "old");
        // The bound is for a flush waited for here, not a pace.
        HeldFlush disk({}, std::chrono::seconds(10));
        AtomicFile::SystemCallsGuard calls;
        if (ofTheFolder)
            AtomicFile::systemCalls().fsyncFolder = disk.call();
        else
            AtomicFile::systemCalls().fdatasync = disk.call();
        StopWhileHeld step(disk);

        const auto r = exportPages(at(u"Main/Diary"_s), at(u"out/all.txt"_s), ExportKind::AllPages,
                                   at(u"Main"_s), &step);

        EXPECT_GT(step.askedWhileHeld, 0);
        ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
        EXPECT_EQ(entriesOf(at(u"out"_s)), QStringList{u"all.txt"_s});
        if (ofTheFolder) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_EQ(get(u"out/all.txt"_s), exported);
        } else {
            EXPECT_EQ(r.status, MaintenanceResult::Stopped);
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
        // The copy made so far goes beside the event loop, before the end.
        ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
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

// A quit signal stops a backup, whose unfinished copy is then removed: from
// a slow disk that may take longer than the quit's grace. The quit is
// answered first, the removal going on beside it, and the program waits
// for the removal before it ends, as long as each file goes.
TEST_F(MaintenanceFiles,
       backup_quitSignalWhileTheUnfinishedCopyGoesSlowly_isAnsweredAndTheCopyGoesBeforeTheEnd)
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
            QCoreApplication::processEvents();
            const bool leftNothing = r.status == MaintenanceResult::Stopped &&
                                     finishBeforeTheEnd(std::chrono::seconds(60)) &&
                                     entriesOf(memory.path()).isEmpty();
            memory.remove();
            dir.remove();
            std::_Exit(!leftNothing ? 3 : quitRan ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}

// Asks the work to stop as the windows do: once a quit signal waits.
class StopOnQuit final : public WorkStep
{
public:
    void progress(int, int) override {}
    bool stopRequested() override { return quitRequested(); }
};

// What a death test's process tells by its end: the quit ran (7), the
// backup and what it left were as expected but the quit did not run (4),
// or they were not (3). A quit signal that waited beyond its grace ends it
// with 128 + SIGTERM.
int toldByTheEnd(bool asExpected, bool quitRan)
{
    return !asExpected ? 3 : quitRan ? 7 : 4;
}

// A backup to a slow disk: the thread that writes the copies back while
// they are made was inside a sync the disk held for seconds when a quit
// signal came during the copy. The backup stopped, then waited for that
// sync beyond the quit's grace, which ended the program unsaved and left
// the hidden copy. The backup returns at once, the quit is answered within
// its grace, and the copy goes before the end.
TEST_F(MaintenanceFiles, backup_quitSignalWhileTheDiskHoldsASyncDuringTheCopy_isAnsweredAndLeavesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < 20; ++i)
        put(u"Main/Diary/"_s + GetDate8Keta(Date::fromYmd(2024, 1, 1).addDays(i)), "page");
    const auto backUpAndQuit = [this] {
        bool quitRan = false;
        quitOnTerminationSignals([&quitRan] { quitRan = true; }, 1);
        // The disk holds every sync for good; the signal comes as the first
        // one starts.
        HeldFlush disk([] { std::raise(SIGTERM); });
        DiskFlush::set(disk.call());
        // The copy waits at its third file for that sync to be under way.
        AtomicFile::SystemCallsGuard calls;
        int files = 0;
        const auto renameAt = AtomicFile::systemCalls().renameAt;
        AtomicFile::systemCalls().renameAt = [&files, &disk, renameAt](int fromFolder, const char *from,
                                                                       int toFolder, const char *to) {
            if (++files == 3 && !disk.waitUntilEntered())
                std::_Exit(5);
            return renameAt(fromFolder, from, toFolder, to);
        };
        StopOnQuit step;
        const MaintenanceResult r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);
        QCoreApplication::processEvents();
        const bool leftNothing = r.status == MaintenanceResult::Stopped &&
                                 finishBeforeTheEnd(std::chrono::seconds(60)) &&
                                 entriesOf(dir.path()) == QStringList{u"Main"_s};
        dir.remove();
        return toldByTheEnd(leftNothing, quitRan);
    };
    EXPECT_EXIT(std::_Exit(backUpAndQuit()), ::testing::ExitedWithCode(7), "");
}

// The closing sync of a new backup, and the sync of its new name, waited
// for the disk on the event loop's thread: a quit signal meanwhile waited
// behind them, beyond its grace on a slow disk. The work is asked whether
// to stop while the disk takes its time, and stops at once: in the closing
// sync nothing is left, in the sync of the name the backup is there whole.
TEST_F(MaintenanceFiles, backup_quitSignalWhileTheDiskHoldsAClosingSync_isAnsweredAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 1; i <= 6; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    const auto backUpAndQuit = [this](bool ofTheName) {
        bool quitRan = false;
        quitOnTerminationSignals([&quitRan] { quitRan = true; }, 1);
        HeldFlush disk([] { std::raise(SIGTERM); });
        AtomicFile::SystemCallsGuard calls;
        BackupCallsGuard backup;
        if (ofTheName)
            backupCalls().fsyncFolder = disk.call();
        else
            AtomicFile::systemCalls().syncFileSystem = disk.call();
        StopOnQuit step;
        const MaintenanceResult r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);
        QCoreApplication::processEvents();
        const QStringList left =
            finishBeforeTheEnd(std::chrono::seconds(60)) ? entriesOf(dir.path()) : QStringList();
        const bool asExpected =
            ofTheName ? r.ok() && left == QStringList{u"Main"_s, u"backup"_s} &&
                            entriesOf(at(u"backup/Diary"_s)).size() == 6
                      : r.status == MaintenanceResult::Stopped && left == QStringList{u"Main"_s};
        dir.remove();
        return toldByTheEnd(asExpected, quitRan);
    };
    for (const bool ofTheName : {false, true}) {
        SCOPED_TRACE(ofTheName);
        EXPECT_EXIT(std::_Exit(backUpAndQuit(ofTheName)), ::testing::ExitedWithCode(7), "");
    }
}

// Asks are counted, and the disk let go after a few made while it holds
// the closing sync.
class AskedDuringTheSync final : public WorkStep
{
public:
    explicit AskedDuringTheSync(HeldFlush &disk) : m_disk(disk) {}
    void progress(int, int) override {}
    bool stopRequested() override
    {
        if (m_disk.entered() && ++asked == 3)
            m_disk.release();
        return false;
    }
    int asked = 0;

private:
    HeldFlush &m_disk;
};

// The closing sync of a backup to a slow disk goes on beside the event
// loop, which meanwhile keeps asking the work (and so answering the
// windows); once it is over, the backup is made as ever.
TEST_F(MaintenanceFiles, backup_closingSyncOnASlowDisk_keepsAskingTheWorkUntilItIsOver)
{
    put(u"Main/Diary/20240301"_s, "abc");
    HeldFlush disk({}, std::chrono::seconds(20));
    AtomicFile::SystemCallsGuard calls;
    AtomicFile::systemCalls().syncFileSystem = disk.call();
    AskedDuringTheSync step(disk);

    const MaintenanceResult r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);

    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_GE(step.asked, 3);
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, u"backup"_s}));
    EXPECT_EQ(get(u"backup/Diary/20240301"_s), QByteArray("abc"));
}

// With no thread to be had (none left for the user), the backup started
// its syncing thread all the same: the failure ended the program unsaved
// and left the hidden copy. The backup goes on without that thread, its
// closing sync made here; stopped, its copy goes here and now.
TEST_F(MaintenanceFiles, backup_withNoThreadToBeHad_isMadeOrStoppedAllTheSame)
{
    for (int i = 1; i <= 6; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    const NoThreads none;

    StopAfter never(1000);
    const MaintenanceResult made = backupTree(at(u"Main"_s), at(u"backup"_s), &never);
    StopAfter early(3);
    const MaintenanceResult stopped = backupTree(at(u"Main"_s), at(u"other"_s), &early);

    EXPECT_GT(NoThreads::refused(), 0);
    EXPECT_TRUE(made.ok()) << made.message.toStdString();
    EXPECT_EQ(entriesOf(at(u"backup/Diary"_s)).size(), 6);
    EXPECT_EQ(get(u"backup/Data/Mrwlf Prefs"_s), QByteArray("prefs"));
    EXPECT_EQ(stopped.status, MaintenanceResult::Stopped);
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, u"backup"_s}));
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
        EXPECT_EQ(left[0], QFile::decodeName(hiddenBackupName("backup", ::getpid(), 0)));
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

// The hidden name of a copy that process `pid` made of `stem` on this
// machine, and on machines of other names: one whose name begins with
// this one's, and one whose name ends with it.
QString hiddenName(const char *stem, qint64 pid, int attempt = 0)
{
    return QFile::decodeName(hiddenBackupName(stem, pid, attempt));
}
enum class Machine
{
    NameAfterOurs,
    NameBeforeOurs,
};
QString hiddenNameElsewhere(const char *stem, qint64 pid, Machine machine)
{
    QByteArray name = hiddenBackupName(stem, pid, 0);
    if (machine == Machine::NameAfterOurs)
        name.replace('.' + QByteArray::number(pid) + '-', "-elsewhere." + QByteArray::number(pid) + '-');
    else
        name.insert(qsizetype(std::strlen(stem)) + 2, "elsewhere-");
    return QFile::decodeName(name);
}

// The hidden folders killed backups of this machine leave beside their
// target are removed by the next backup into that folder, whatever target
// they were made for: exactly the names a backup makes, folders of this
// user only, of processes that no longer run; nothing else there, nothing
// another machine made in a folder both share, and nothing through a link.
TEST_F(MaintenanceFiles, backup_removesTheHiddenCopiesOfEndedBackupsOfThisMachineBesideItsTarget)
{
    put(u"Main/Diary/20240301"_s, "abc");
    const qint64 ended = endedProcess();
    const RunningProcess other;
    ASSERT_GT(other.pid, 0);
    put(u"outside/file"_s, "not the diary's");
    const QStringList removed = {
        hiddenName("backup", ended),
        hiddenName("backup", ended, 12),
        hiddenName("morrowleaf-backup", ended),
        hiddenName("バックアップ(20240101)", ended),
        hiddenName("other", ended),
        hiddenName("a.b-1.c", ended),
    };
    for (const QString &name : removed)
        put(name + u"/Diary/20240301"_s, "a copy of a page");
    const QString ours = hiddenName("backup", ended);
    const QString n = QString::number(ended);
    auto nearOurs = [&ours](const QString &from, const QString &to) {
        return QString(ours).replace(from, to);
    };
    const QStringList kept = {
        hiddenName("backup", ::getpid()),                             // this process's own work
        hiddenName("backup", other.pid),                              // another running process's
        hiddenName("morrowleaf-backup", other.pid),                   // the same, its short name
        hiddenNameElsewhere("backup", ended, Machine::NameAfterOurs), // another machine's
        hiddenNameElsewhere("backup", ended, Machine::NameBeforeOurs),
        u".backup.%1-0.partial"_s.arg(ended), // no machine named
        // Names near the pattern but not of it.
        ours + u".old"_s,
        nearOurs(u'.' + n + u"-0."_s, u'.' + n + u'.'),
        nearOurs(u'.' + n + u'-', u".0"_s + n + u'-'),
        nearOurs(n + u"-0."_s, n + u"-01."_s),
        ours.chopped(1),
        ours.mid(1),
        nearOurs(u'.' + n + u'-', u".-"_s + n + u'-'),
        nearOurs(u'.' + n + u'-', u".99999999999999999-"_s),
        hiddenName("", ended),
    };
    for (const QString &name : kept)
        put(name + u"/keep"_s, "kept");
    put(hiddenName("backup", ended, 1), "a file of that name");
    const QString link = hiddenName("backup", ended, 2);
    ASSERT_TRUE(QFile::link(at(u"outside"_s), at(link)));
    // Another user's folder (only root can make one here).
    const QString others = hiddenName("backup", ended, 3);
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
    EXPECT_EQ(get(hiddenName("backup", ended, 1)), QByteArray("a file of that name"));
    EXPECT_TRUE(QFileInfo(at(link)).isSymLink());
    EXPECT_EQ(get(u"outside/file"_s), QByteArray("not the diary's"));
    if (hasOthers) {
        EXPECT_EQ(get(others + u"/keep"_s), QByteArray("kept"));
    }
    // The machine is named by its host name, where that is a plain one.
    const QByteArray host = QSysInfo::machineHostName().toLatin1();
    if (!host.isEmpty() && std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        })) {
        EXPECT_EQ(ours, u".backup."_s + QString::fromLatin1(host) + u'.' + n + u"-0.partial"_s);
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
// diary; the next backup into the same folder removes it once that process
// is gone, and not while it runs. That one may well have another name: the
// default name holds the day, and a backup killed yesterday left its copy
// under yesterday's name.
TEST_F(MaintenanceFiles, backup_afterABackupWasKilled_removesItsHiddenCopyOnceItsProcessIsGone)
{
    for (int i = 1; i <= 9; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    put(u"Main/Data/Mrwlf Prefs"_s, "prefs");
    struct Case
    {
        QString killed;
        QString next;
    };
    const Case cases[] = {
        {u"copy"_s, u"copy"_s},
        {backupDefaultName(Date::fromYmd(2024, 1, 1)), backupDefaultName(Date::fromYmd(2024, 1, 2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next.toStdString());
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
            backupTree(at(u"Main"_s), at(c.killed), &step);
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
        QStringList hiddenOnes = entriesOf(dir.path()).filter(QRegularExpression(u"^\\."_s));
        ASSERT_EQ(hiddenOnes.size(), 1) << hiddenOnes.join(u' ').toStdString();
        const QString hidden = hiddenOnes[0];
        EXPECT_TRUE(hidden.startsWith(u'.' + c.killed + u'.')) << hidden.toStdString();
        ASSERT_FALSE(entriesOf(at(hidden + u"/Diary"_s)).isEmpty())
            << "pages of the diary in a hidden folder";

        // Its process still runs: the copy it is making stays.
        ASSERT_TRUE(backupTree(at(u"Main"_s), at(c.next)).ok());
        EXPECT_TRUE(QFileInfo(at(hidden)).isDir());

        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        reap.pid = 0; // reaped

        // Into the folder the backup before made meanwhile, as into a new one.
        ASSERT_TRUE(backupTree(at(u"Main"_s), at(c.next)).ok());
        EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, c.next}));
        EXPECT_EQ(entriesOf(at(c.next + u"/Diary"_s)).size(), 9);
        QDir(at(c.next)).removeRecursively();
    }
}

// Counts the files the backup removes, and asks it to stop once `stopAt`
// are gone (after `from` is set, when given).
struct CountedRemovals
{
    explicit CountedRemovals(int stopAt, const bool *from = nullptr) : stopAt(stopAt), from(from)
    {
        backupCalls().removeFile = [this, remove = backupCalls().removeFile](int folder, const char *name) {
            if (!this->from || *this->from)
                ++removed;
            return remove(folder, name);
        };
    }
    class Step final : public WorkStep
    {
    public:
        explicit Step(const CountedRemovals &removals) : m_removals(removals) {}
        void progress(int, int) override {}
        bool stopRequested() override { return m_removals.removed >= m_removals.stopAt; }

    private:
        const CountedRemovals &m_removals;
    };

    BackupCallsGuard guard;
    int stopAt;
    const bool *from;
    int removed = 0;
};

// The sweep of a killed backup's hidden copy, at the start of the next
// backup, ran on the event loop's thread and asked nothing: on a slow disk
// a quit waited for all of it, and the windows did not answer. Each file
// it removes is a step of the backup: asked to stop, it stops there,
// leaving the rest for the next backup.
TEST_F(MaintenanceFiles, backup_stoppedWhileItSweepsAKilledBackupsCopy_leavesTheRestForTheNext)
{
    put(u"Main/Diary/20240301"_s, "abc");
    const QString killed = hiddenName("backup", endedProcess());
    for (int i = 0; i < 20; ++i)
        put(killed + u"/Diary/"_s + GetDate8Keta(Date::fromYmd(2024, 1, 1).addDays(i)), "a copy of a page");
    const QStringList before = entriesOf(dir.path());
    {
        CountedRemovals removals(5);
        CountedRemovals::Step step(removals);

        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);

        EXPECT_EQ(r.status, MaintenanceResult::Stopped);
        EXPECT_EQ(removals.removed, 5) << "nothing removed once the stop was asked";
        ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
        EXPECT_EQ(entriesOf(dir.path()), before);
        EXPECT_EQ(entriesOf(at(killed + u"/Diary"_s)).size(), 15);
    }
    ASSERT_TRUE(backupTree(at(u"Main"_s), at(u"backup"_s)).ok());
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, u"backup"_s}));
}

// A backup whose copy could not take its name removed that copy on the
// event loop's thread, asking nothing. The removal is long work like the
// copy: stopped, the rest goes beside the event loop, and nothing is told.
TEST_F(MaintenanceFiles,
       backup_stoppedWhileItRemovesACopyThatCouldNotTakeItsName_tellsNothingAndLeavesNothing)
{
    for (int i = 1; i <= 6; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    const QStringList before = entriesOf(dir.path());
    bool refused = false;
    CountedRemovals removals(2, &refused);
    backupCalls().renameNoReplace = [&refused](int, const char *, const char *) {
        refused = true;
        errno = EACCES;
        return -1;
    };
    CountedRemovals::Step step(removals);

    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);

    EXPECT_EQ(r.status, MaintenanceResult::Stopped);
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
    EXPECT_EQ(entriesOf(dir.path()), before);
}

// Messages, and how many came from a thread other than the test's.
struct MessagesByThread
{
    MessagesByThread()
    {
        s_testThread = std::this_thread::get_id();
        s_elsewhere = 0;
        s_here = 0;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {
            ++(std::this_thread::get_id() == s_testThread ? s_here : s_elsewhere);
        });
    }
    ~MessagesByThread() { qInstallMessageHandler(m_previous); }
    MessagesByThread(const MessagesByThread &) = delete;
    MessagesByThread &operator=(const MessagesByThread &) = delete;

    static inline std::thread::id s_testThread;
    static inline std::atomic<int> s_elsewhere{0};
    static inline std::atomic<int> s_here{0};

private:
    QtMessageHandler m_previous;
};

// The removal of a stopped backup's copy goes on beside the event loop and
// may outlast the program's end, which takes the program's logging with
// it: from there it says nothing, even of a folder that stays.
TEST_F(MaintenanceFiles, backup_stoppedCopysRemovalBesideTheEventLoop_saysNothingFromItsThread)
{
    for (int i = 1; i <= 6; ++i)
        put(u"Main/Diary/2024030"_s + QString::number(i), "page");
    BackupCallsGuard guard;
    backupCalls().removeFolder = [remove = backupCalls().removeFolder](int folder, const char *name) {
        if (QByteArray(name).endsWith(".partial")) {
            errno = EACCES;
            return -1;
        }
        return remove(folder, name);
    };
    const MessagesByThread messages;
    StopAfter step(3);

    EXPECT_EQ(backupTree(at(u"Main"_s), at(u"backup"_s), &step).status, MaintenanceResult::Stopped);
    ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));

    EXPECT_EQ(MessagesByThread::s_elsewhere.load(), 0);
    const QStringList left = entriesOf(dir.path()).filter(QRegularExpression(u"\\.partial$"_s));
    ASSERT_EQ(left.size(), 1) << "the folder that could not go stays";
    EXPECT_TRUE(entriesOf(at(left[0])).isEmpty());
}

// Two machines whose names differ in a byte that is neither a letter, a
// digit nor '-' ("my.pc" and "my_pc") had one mark: each could sweep the
// copy the other was making in a folder both share. Here the mark of a
// machine named "my_pc" is made, in a namespace of its own, while a copy
// named by a machine "my.pc" whose process has ended lies beside the
// target: that copy stays.
TEST_F(MaintenanceFiles, backup_leavesTheCopiesOfAMachineWhoseNameDiffersOnlyInAnotherByte)
{
    put(u"Main/Diary/20240301"_s, "abc");
    const pid_t ended = endedProcess();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWUTS) != 0)
            ::_exit(77);
        const auto named = [](const char *host) { return ::sethostname(host, std::strlen(host)) == 0; };
        if (!named("my.pc"))
            ::_exit(77);
        const QString theirs = QFile::decodeName(hiddenBackupName("backup", ended, 0));
        if (!named("my_pc") || !QDir().mkpath(at(theirs + u"/Diary"_s)))
            ::_exit(3);
        const bool made = backupTree(at(u"Main"_s), at(u"backup"_s)).ok();
        ::_exit(!made ? 4 : QFileInfo(at(theirs + u"/Diary"_s)).isDir() ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no namespace of its own for the host name";
    EXPECT_EQ(WEXITSTATUS(status), 0);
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
    EXPECT_EQ(look.seen, (QStringList{QFile::decodeName(hiddenBackupName("morrowleaf-backup", ::getpid(), 0)),
                                      u"Main"_s}));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"Main"_s, name}));
    EXPECT_EQ(get(name + u"/Diary/20240301"_s), QByteArray("abc"));
}

// Distinct host names give distinct marks, none holding a '.', which
// would let a name be read back from its end wrongly.
TEST(BackupName, hostMarksOfDistinctNamesAreDistinctAndHoldNoDot)
{
    struct Case
    {
        QByteArray host;
        QByteArray mark;
    };
    const Case cases[] = {
        {"desk-01", "desk-01"}, {"my.pc", "my%2Epc"},          {"my_pc", "my%5Fpc"}, {"my%2Epc", "my%252Epc"},
        {"my pc", "my%20pc"},   {"\xE6\x97\xA5", "%E6%97%A5"}, {"", "localhost"},
    };
    QSet<QByteArray> marks;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host.constData());
        EXPECT_EQ(hostMarkOf(c.host), c.mark);
        EXPECT_FALSE(hostMarkOf(c.host).contains('.'));
        marks.insert(hostMarkOf(c.host));
    }
    EXPECT_EQ(marks.size(), qsizetype(std::size(cases)));
}

TEST(BackupName, isBackupAndThePageNameOfTheDayInAsciiParentheses)
{
    EXPECT_EQ(backupDefaultName(Date::fromYmd(2026, 3, 7)), u"バックアップ(20260307)"_s);
}

} // namespace
