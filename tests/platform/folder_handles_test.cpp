#include "platform/folder_handles.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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

// Diary and Data are kept open between uses. Once either is replaced by
// another folder while the program runs (renamed aside, or removed, and a
// new one made under its name), its name stands for the new folder: a save
// goes there, never into the folder the name used to stand for.
TEST(FolderHandles, keptFolderReplacedByAnother_savesGoToTheNewOne)
{
    struct Case
    {
        const char *name;
        std::function<void(QDir &, const QString &)> replace;
    };
    const Case cases[] = {
        {"renamed aside",
         [](QDir &root, const QString &name) {
             ASSERT_TRUE(root.rename(name, name + u".old"_s));
             ASSERT_TRUE(root.mkdir(name));
         }},
        {"removed",
         [](QDir &root, const QString &name) {
             ASSERT_TRUE(QDir(root.filePath(name)).removeRecursively());
             ASSERT_TRUE(root.mkdir(name));
         }},
    };
    for (const QString &name : {u"Diary"_s, u"Data"_s}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(name.toStdString() + ", " + c.name);
            QTemporaryDir dir;
            QDir root(dir.path());
            ASSERT_TRUE(root.mkdir(u"Diary"_s) && root.mkdir(u"Data"_s));
            FolderHandles::setDataRoot(FolderHandles::openBelow(dir.path(), {}), dir.path());
            const auto forget = qScopeGuard([] { FolderHandles::clearDataRoot(); });
            const QString folder = root.filePath(name);
            ASSERT_TRUE(AtomicFile::write(folder + u"/first"_s, "1").ok);

            c.replace(root, name);
            EXPECT_TRUE(AtomicFile::write(folder + u"/second"_s, "2").ok);
            EXPECT_TRUE(QFileInfo::exists(folder + u"/second"_s));
            EXPECT_FALSE(QFileInfo::exists(folder + u".old/second"_s));
            const FolderHandles::Parent parent = FolderHandles::folderOf(folder + u"/third"_s);
            ASSERT_TRUE(parent.valid());
            EXPECT_EQ(inodeOf(parent.fd()), inodeOf(folder));
        }
    }
}
