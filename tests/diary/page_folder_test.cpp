#include "diary/page_folder.h"

#include "diary/page_threads.h"
#include "platform/file_label.h"
#include "support/failing_page_threads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int openFileCount()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

class PageFolderFixture : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString folder() const { return root.path(); }
    std::vector<int> numbers;

    void SetUp() override
    {
        // Ten weeks of pages: more than several batches of held files.
        for (int day = 1; day <= 70; ++day) {
            const int number = 20240000 + (1 + (day - 1) / 28) * 100 + (day - 1) % 28 + 1;
            QFile f(QDir(folder()).filePath(PageNumber::toName(number)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(number));
            f.close();
            if (day % 5 == 0) {
                ASSERT_EQ(SetFileLabel(f.fileName(), day % 7 + 1), 0);
            }
            numbers.push_back(number);
        }
    }
};

} // namespace

TEST_F(PageFolderFixture, readsEveryPageAndItsMarkAndLeavesNoFileOpen)
{
    const int before = openFileCount();
    {
        const PageFolder pages(folder());
        ASSERT_EQ(pages.pages(), numbers);
        QByteArray bytes;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            int label = -1;
            ASSERT_TRUE(pages.read(numbers[i], bytes, &label));
            EXPECT_EQ(bytes, QByteArray::number(numbers[i]));
            EXPECT_EQ(label, (i + 1) % 5 == 0 ? int((i + 1) % 7 + 1) : 0);
            EXPECT_EQ(pages.label(numbers[i]), label);
        }
        EXPECT_FALSE(pages.read(20240229, bytes)) << "no such page";
    }
    EXPECT_EQ(openFileCount(), before);
}

TEST_F(PageFolderFixture, aFileOpenedElsewhereDuringAScanStaysOpen)
{
    const PageFolder pages(folder());
    QByteArray bytes;
    std::vector<int> others;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_TRUE(pages.read(numbers[i], bytes));
        // Another part of the program opens a file between two page reads:
        // its number lies inside the run the scan holds.
        if (i % 9 == 4)
            others.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    for (const int fd : others) {
        ASSERT_GE(fd, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " was closed by the scan";
        ::close(fd);
    }
}

TEST_F(PageFolderFixture, aLowOpenFileLimitDoesNotFailTheScan)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Room for a few more files than are open now: fewer than a batch.
    rlimit low = saved;
    low.rlim_cur = rlim_t(openFileCount() + 6);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    int read = 0;
    {
        const PageFolder pages(folder());
        QByteArray bytes;
        for (const int number : numbers)
            read += pages.read(number, bytes) ? 1 : 0;
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(read, int(numbers.size()));
}

namespace {

// What the threads of one scan did: every page read by one of them, taken
// from a shared counter as the scans take their runs. Each thread first
// reads the first page for itself, whatever share it takes.
struct ThreadsRun
{
    std::vector<QByteArray> bytes;
    int calls = 0;
    int callsHere = 0;
    int callsWithoutFolder = 0;
    int callsMissingTheFirstPage = 0;
};

ThreadsRun readOnFourThreads(const PageFolder &own, const std::vector<int> &numbers, bool readPages = true)
{
    ThreadsRun run;
    run.bytes.resize(numbers.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> calls{0}, here{0}, withoutFolder{0}, missingFirst{0};
    onPageThreads(own, 4, [&](const PageFolder &pages, bool isHere) {
        ++calls;
        here += isHere ? 1 : 0;
        withoutFolder += pages.isOpen() ? 0 : 1;
        QByteArray buffer;
        if (readPages && !pages.read(numbers.front(), buffer))
            ++missingFirst;
        for (std::size_t i; (i = next.fetch_add(1)) < numbers.size();) {
            if (!readPages)
                run.bytes[i] = "not read";
            else if (pages.read(numbers[i], buffer))
                run.bytes[i] = buffer;
        }
    });
    run.calls = calls;
    run.callsHere = here;
    run.callsWithoutFolder = withoutFolder;
    run.callsMissingTheFirstPage = missingFirst;
    return run;
}

} // namespace

// A helper whose handle on the folder cannot be opened, or whose thread
// cannot be started, is not there: the others, and always the calling
// thread, read its share, and no descriptor of it is left open.
TEST_F(PageFolderFixture, onPageThreads_helpersThatCannotOpenOrStart_leaveTheirShareToTheOthers)
{
    std::vector<QByteArray> expected;
    for (const int number : numbers)
        expected.push_back(QByteArray::number(number));
    struct Case
    {
        HelperFailure failure;
        int threads;
    };
    const Case cases[] = {
        {HelperFailure::None, 4},
        {HelperFailure::EveryOpen, 1},
        {HelperFailure::EveryOtherOpen, 2},
        {HelperFailure::EveryStart, 1},
        {HelperFailure::EveryOtherStart, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(nameOf(c.failure));
        const int before = openFileCount();
        {
            const FailingPageThreads failing(c.failure);
            const PageFolder own(folder());
            const ThreadsRun run = readOnFourThreads(own, numbers);
            EXPECT_EQ(run.bytes, expected);
            EXPECT_EQ(run.calls, c.threads);
            EXPECT_EQ(run.callsHere, 1);
            EXPECT_EQ(run.callsWithoutFolder, 0);
            EXPECT_EQ(run.callsMissingTheFirstPage, 0);
            EXPECT_EQ(failing.failed(), 4 - c.threads);
        }
        EXPECT_EQ(openFileCount(), before);
    }
}

// The folder was replaced by another of its name after the scan opened
// it: every thread reads the folder the scan opened, none the newcomer.
TEST_F(PageFolderFixture, onPageThreads_folderReplacedSinceItWasOpened_everyThreadReadsTheOpenedOne)
{
    const PageFolder own(folder());
    const QString moved = folder() + u".moved"_s;
    ASSERT_TRUE(QDir().rename(folder(), moved));
    ASSERT_TRUE(QDir().mkdir(folder()));
    const ThreadsRun run = readOnFourThreads(own, numbers);
    QDir().rmdir(folder());
    ASSERT_TRUE(QDir().rename(moved, folder()));
    EXPECT_EQ(run.calls, 4);
    EXPECT_EQ(run.callsWithoutFolder, 0);
    EXPECT_EQ(run.callsMissingTheFirstPage, 0);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(run.bytes[i], QByteArray::number(numbers[i])) << numbers[i];
}

// No descriptor left when the scan begins: no helper can open its own
// handle, and the calling thread does all the work with its own.
TEST_F(PageFolderFixture, onPageThreads_noDescriptorLeft_theCallingThreadDoesAll)
{
    const PageFolder own(folder());
    ASSERT_TRUE(own.isOpen());
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const ThreadsRun run = readOnFourThreads(own, numbers, false);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(run.callsWithoutFolder, 0);
    EXPECT_EQ(run.calls, 1);
    EXPECT_EQ(run.bytes, std::vector<QByteArray>(numbers.size(), "not read"));
}

namespace {

// Bytes this process has read through read(2) and its kin so far.
qint64 bytesReadSoFar()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

void setRawLabel(const QString &path, const QByteArray &value)
{
    ASSERT_EQ(::lsetxattr(QFile::encodeName(path).constData(), fileLabelAttribute().constData(), value.constData(),
                          size_t(value.size()), 0),
              0);
}

} // namespace

// What a scan for checked pages takes from each kind of entry that can
// stand under a page's name.
TEST(PageFolderMarked, takesTheTextOfRegularCheckedPagesOnly)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(u"20240301"_s, "checked");
    if (SetFileLabel(dir.filePath(u"20240301"_s), 3) != 0)
        GTEST_SKIP() << "no extended attributes here";
    put(u"20240302"_s, "unchecked");
    put(u"20240303"_s, QByteArray());
    ASSERT_EQ(SetFileLabel(dir.filePath(u"20240303"_s), 7), 0);
    // Labels this program never writes: anything but one digit 0…7.
    const std::pair<const char *, QByteArray> damaged[] = {
        {"20240304", "9"}, {"20240305", "12"}, {"20240306", "x"}, {"20240307", QByteArray()},
        {"20240308", QByteArray(200, '1')},  {"20240309", "0"},
    };
    for (const auto &[name, value] : damaged) {
        put(QString::fromLatin1(name), "damaged label");
        setRawLabel(dir.filePath(QString::fromLatin1(name)), value);
    }
    // A link to a checked page, and a checked folder, under page names.
    ASSERT_TRUE(QFile::link(dir.filePath(u"20240301"_s), dir.filePath(u"20240310"_s)));
    ASSERT_TRUE(dir.mkdir(u"20240311"_s));
    ASSERT_EQ(SetFileLabel(dir.filePath(u"20240311"_s), 2), 0);
    // A FIFO must not hold the scan up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"20240312"_s)).constData(), 0600), 0);

    struct Case
    {
        int number;
        PageFolder::Marked marked;
        QByteArray bytes;
        int label;
    };
    const Case cases[] = {
        {20240301, PageFolder::Marked::Read, "checked", 3},
        {20240302, PageFolder::Marked::No, {}, 0},
        {20240303, PageFolder::Marked::Read, {}, 7},
        {20240304, PageFolder::Marked::No, {}, 0},
        {20240305, PageFolder::Marked::No, {}, 0},
        {20240306, PageFolder::Marked::No, {}, 0},
        {20240307, PageFolder::Marked::No, {}, 0},
        {20240308, PageFolder::Marked::No, {}, 0},
        {20240309, PageFolder::Marked::No, {}, 0},
        {20240310, PageFolder::Marked::No, {}, 0},
        {20240311, PageFolder::Marked::No, {}, 0},
        {20240312, PageFolder::Marked::No, {}, 0},
        {20240313, PageFolder::Marked::No, {}, 0}, // no such page
    };
    const PageFolder pages(root.path());
    QByteArray bytes = "left from the page before";
    for (const Case &c : cases) {
        int label = -1;
        EXPECT_EQ(pages.readIfMarked(c.number, bytes, &label), c.marked) << c.number;
        EXPECT_EQ(bytes, c.bytes) << c.number;
        EXPECT_EQ(label, c.label) << c.number;
    }
}

TEST(PageFolderMarked, anUncheckedPageIsNotRead)
{
    QTemporaryDir root;
    const QByteArray big(1 << 20, 'a');
    for (const char *name : {"20240301", "20240302"}) {
        QFile f(QDir(root.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    if (SetFileLabel(QDir(root.path()).filePath(u"20240302"_s), 1) != 0)
        GTEST_SKIP() << "no extended attributes here";
    if (bytesReadSoFar() < 0)
        GTEST_SKIP() << "no read accounting here";
    const PageFolder pages(root.path());
    QByteArray bytes;
    qint64 before = bytesReadSoFar();
    ASSERT_EQ(pages.readIfMarked(20240301, bytes), PageFolder::Marked::No);
    EXPECT_LT(bytesReadSoFar() - before, big.size() / 16);
    before = bytesReadSoFar();
    ASSERT_EQ(pages.readIfMarked(20240302, bytes), PageFolder::Marked::Read);
    EXPECT_GE(bytesReadSoFar() - before, big.size());
}

// When the page cannot even be opened, nothing says it is unchecked.
TEST(PageFolderMarked, aPageThatCannotBeOpenedIsUnreadableNotUnchecked)
{
    QTemporaryDir root;
    QFile f(QDir(root.path()).filePath(u"20240301"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("page");
    f.close();
    const PageFolder pages(root.path());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0; // no new descriptor at all
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    QByteArray bytes;
    const PageFolder::Marked marked = pages.readIfMarked(20240301, bytes);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(marked, PageFolder::Marked::Unreadable);
}
