#include "diary/page_folder.h"

#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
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
