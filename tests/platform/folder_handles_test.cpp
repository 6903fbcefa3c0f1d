#include "platform/folder_handles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

ino_t inodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Only a real folder by a single name is opened: a link (to a folder or
// dangling), a file, a missing entry and any name that leaves the folder
// are refused.
TEST(FolderHandles, openChild_opensOnlyARealFolderOfThatName)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"real/inner"_s));
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(u"linked"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"dangling"_s)));
    QFile file(dir.filePath(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const UniqueFd top(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(top.valid());

    const UniqueFd real = FolderHandles::openChild(top.get(), u"real"_s);
    ASSERT_TRUE(real.valid());
    EXPECT_EQ(inodeOf(real.get()), inodeOf(dir.filePath(u"real"_s)));
    for (const char16_t *refused :
         {u"linked", u"dangling", u"file", u"missing", u"..", u".", u"real/inner", u""}) {
        SCOPED_TRACE(QString::fromUtf16(refused).toStdString());
        EXPECT_FALSE(FolderHandles::openChild(top.get(), QString::fromUtf16(refused)).valid());
    }
    EXPECT_FALSE(FolderHandles::openChild(-1, u"real"_s).valid());
}

// The top folder is followed (the home folder may be a link); any level
// below that is a link stops the walk.
TEST(FolderHandles, openBelow_followsTheTopOnlyAndStopsAtALinkedLevel)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"a/b"_s));
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(u"b"_s));
    ASSERT_TRUE(QFile::link(dir.path(), elsewhere.filePath(u"top"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(u"c"_s)));

    const UniqueFd b = FolderHandles::openBelow(elsewhere.filePath(u"top"_s), {u"a"_s, u"b"_s});
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(inodeOf(b.get()), inodeOf(dir.filePath(u"a/b"_s)));
    EXPECT_FALSE(FolderHandles::openBelow(dir.path(), {u"c"_s, u"b"_s}).valid());
    EXPECT_FALSE(FolderHandles::openBelow(QString(), {u"a"_s}).valid());
}

// A reopened handle is an open of its own: it neither shares nor keeps
// alive a lock taken through the first.
TEST(FolderHandles, reopen_isAnOpenOfItsOwn)
{
    QTemporaryDir dir;
    UniqueFd first(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(::flock(first.get(), LOCK_EX | LOCK_NB), 0);
    const UniqueFd again = FolderHandles::reopen(first.get());
    ASSERT_TRUE(again.valid());
    EXPECT_EQ(inodeOf(again.get()), inodeOf(first.get()));
    EXPECT_NE(::flock(again.get(), LOCK_EX | LOCK_NB), 0) << "the lock is the first handle's alone";
    first.reset();
    EXPECT_EQ(::flock(again.get(), LOCK_EX | LOCK_NB), 0) << "and goes with it";
}
