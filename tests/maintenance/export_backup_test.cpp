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
        const auto r =
            exportPages(at(u"Main/Diary"_s), at(u"out/all.txt"_s), ExportKind::AllPages, at(u"Main"_s), &step);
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
    const QStringList before = entriesOf(dir.path());
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] { std::_Exit(7); }, 1);
            AtomicFile::SystemCallsGuard guard;
            // 25 ms a file: some two seconds for the files copied before
            // the signal, twice the grace.
            AtomicFile::systemCalls().unlinkAt = [](int folder, const char *name, int flags) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                return ::unlinkat(folder, name, flags);
            };
            SignalAt step(90);
            const MaintenanceResult r = backupTree(at(u"Main"_s), at(u"backup"_s), &step);
            if (r.status != MaintenanceResult::Stopped || entriesOf(dir.path()) != before)
                std::_Exit(3);
            QCoreApplication::processEvents();
            std::_Exit(4);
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

TEST_F(MaintenanceFiles, backup_failingWritesOrSync_areReportedNotCompleted)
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
        {"failing rename",
         [](AtomicFile::SystemCalls &c) {
             c.renameAt = [](int, const char *, int, const char *) {
                 errno = EIO;
                 return -1;
             };
         }},
        {"failing sync at the end",
         [](AtomicFile::SystemCalls &c) {
             c.syncFileSystem = [](int) {
                 errno = EIO;
                 return -1;
             };
         }},
    };
    for (const Case &c : cases) {
        QDir(at(u"backup"_s)).removeRecursively();
        AtomicFile::SystemCallsGuard guard;
        c.breakIt(AtomicFile::systemCalls());
        const QStringList before = entriesOf(dir.path());
        const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
        EXPECT_EQ(r.status, MaintenanceResult::Failed) << c.name;
        EXPECT_FALSE(r.message.isEmpty()) << c.name;
        // Nothing that could pass for a backup is left, nor its parts.
        EXPECT_EQ(entriesOf(dir.path()), before) << c.name;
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
    EXPECT_EQ(r.status, MaintenanceResult::Failed);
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
    EXPECT_EQ(r.status, MaintenanceResult::Failed);
    const QString item =
        at(u"backup/Diary/20240301"_s) + u"（"_s + QString::fromLocal8Bit(std::strerror(ENOSPC)) + u"）"_s;
    EXPECT_TRUE(r.message.split(u'\n').contains(item)) << r.message.toStdString();
}

TEST_F(MaintenanceFiles, backup_aFolderWhereAFileGoes_isReportedAndKept)
{
    put(u"Main/Diary/20240301"_s, "abc");
    put(u"backup/Diary/20240301/inside"_s, "the user's own file");
    const auto r = backupTree(at(u"Main"_s), at(u"backup"_s));
    EXPECT_EQ(r.status, MaintenanceResult::Failed);
    EXPECT_TRUE(r.message.contains(u"20240301"_s)) << r.message.toStdString();
    EXPECT_EQ(get(u"backup/Diary/20240301/inside"_s), QByteArray("the user's own file"));
    EXPECT_EQ(QDir(at(u"backup/Diary"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"20240301"_s})
        << "no temporary file is left beside it";
}

TEST(BackupName, isBackupAndThePageNameOfTheDayInAsciiParentheses)
{
    EXPECT_EQ(backupDefaultName(Date::fromYmd(2026, 3, 7)), u"バックアップ(20260307)"_s);
}

} // namespace
