#include "platform/trash.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"share"_s)));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    QString at(const QString &rel) const { return home.filePath(rel); }
    void touch(const QString &rel, const QByteArray &bytes = "x") const
    {
        QDir().mkpath(QFileInfo(at(rel)).absolutePath());
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &rel) const
    {
        QFile f(at(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    UniqueFd open(const QString &rel) const
    {
        return UniqueFd(::open(QFile::encodeName(at(rel)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    QTemporaryDir home;
};

ino_t inodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

// The data folder lies on another file system than the home trash: the
// rename into the home trash meets EXDEV, as it would there, and the top
// of the data folder's mount is "mnt".
class OtherFileSystem : public TrashTest
{
protected:
    void SetUp() override
    {
        TrashTest::SetUp();
        QDir().mkpath(at(u"share/Trash/files"_s));
        QDir().mkpath(at(u"share/Trash/info"_s));
        QDir().mkpath(at(u"mnt"_s));
        homeFiles = inodeOf(open(u"share/Trash/files"_s).get());
        Trash::calls().rename = [this](int fromFolder, const char *from, int toFolder, const char *to) {
            if (inodeOf(toFolder) == homeFiles) {
                errno = EXDEV;
                return -1;
            }
            return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
        };
        Trash::calls().topOfMount = [this](int) { return open(u"mnt"_s); };
    }

    Trash::CallsGuard guard;
    ino_t homeFiles = 0;
};

// The item leaves its folder for the trash with a record of where it was;
// a name already in the trash is kept and the item takes the next free one.
TEST_F(TrashTest, fromAHandle_movesTheItemAndRecordsWhereItCameFrom)
{
    touch(u"Data/rescue7/a"_s, "first");
    touch(u"share/Trash/files/rescue7/old"_s, "kept");
    const UniqueFd data = open(u"Data"_s);
    ASSERT_TRUE(moveToTrash(data.get(), u"rescue7"_s, at(u"Data/rescue7"_s)));
    EXPECT_FALSE(QFileInfo::exists(at(u"Data/rescue7"_s)));
    EXPECT_EQ(read(u"share/Trash/files/rescue7/old"_s), "kept");
    EXPECT_EQ(read(u"share/Trash/files/rescue7.2/a"_s), "first");
    const QByteArray record = read(u"share/Trash/info/rescue7.2.trashinfo"_s);
    EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=" + QFile::encodeName(at(u"Data/rescue7"_s)) +
                                  "\nDeletionDate="))
        << record.toStdString();
}

// The handle is what counts: once the folder's name stands for a link to
// another folder, the item still comes from the folder the handle holds,
// and the other folder keeps its own item of that name.
TEST_F(TrashTest, fromAHandle_takesNothingFromAFolderLinkedInUnderTheSameName)
{
    touch(u"Data/rescue9/mine"_s, "mine");
    touch(u"other/rescue9/theirs"_s, "theirs");
    const UniqueFd data = open(u"Data"_s);
    ASSERT_TRUE(QDir().rename(at(u"Data"_s), at(u"Data.real"_s)));
    ASSERT_TRUE(QFile::link(at(u"other"_s), at(u"Data"_s)));
    ASSERT_TRUE(moveToTrash(data.get(), u"rescue9"_s, at(u"Data/rescue9"_s)));
    EXPECT_EQ(read(u"other/rescue9/theirs"_s), "theirs");
    EXPECT_FALSE(QFileInfo::exists(at(u"Data.real/rescue9"_s)));
    EXPECT_EQ(read(u"share/Trash/files/rescue9/mine"_s), "mine");
}

TEST_F(TrashTest, fromAHandle_aMissingItemLeavesNoRecord)
{
    QDir().mkpath(at(u"Data"_s));
    const UniqueFd data = open(u"Data"_s);
    EXPECT_FALSE(moveToTrash(data.get(), u"rescue1"_s, at(u"Data/rescue1"_s)));
    EXPECT_TRUE(QDir(at(u"share/Trash/info"_s)).entryList(QDir::Files).isEmpty());
}

const QString kUid = QString::number(::getuid());

// The item goes to the trash at the top of its own file system: the
// shared ".Trash" only when it is a real folder with the sticky bit, else
// the user's own ".Trash-UID"; neither is ever reached through a link, and
// where no trash can be had the item stays where it was.
TEST_F(OtherFileSystem, movesIntoTheTrashOfItsOwnMount)
{
    struct Case
    {
        const char *name;
        std::function<void()> before;
        QString trash; // where the item lands, "" for nowhere
    };
    const Case cases[] = {
        {"no trash yet", [] {}, u"mnt/.Trash-"_s + kUid},
        {"a shared trash with the sticky bit",
         [this] {
             QDir().mkpath(at(u"mnt/.Trash"_s));
             ::chmod(QFile::encodeName(at(u"mnt/.Trash"_s)).constData(), 01777);
         },
         u"mnt/.Trash/"_s + kUid},
        {"a shared trash without it", [this] { QDir().mkpath(at(u"mnt/.Trash"_s)); },
         u"mnt/.Trash-"_s + kUid},
        {"a shared trash that is a link",
         [this] {
             QDir().mkpath(at(u"elsewhere"_s));
             ::chmod(QFile::encodeName(at(u"elsewhere"_s)).constData(), 01777);
             QFile::link(at(u"elsewhere"_s), at(u"mnt/.Trash"_s));
         },
         u"mnt/.Trash-"_s + kUid},
        {"the user's trash is a link",
         [this] {
             QDir().mkpath(at(u"elsewhere"_s));
             QFile::link(at(u"elsewhere"_s), at(u"mnt/.Trash-"_s + kUid));
         },
         QString()},
        {"the user's trash is a file", [this] { touch(u"mnt/.Trash-"_s + kUid); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(at(u"mnt"_s)).removeRecursively();
        QDir(at(u"elsewhere"_s)).removeRecursively();
        QDir().mkpath(at(u"mnt"_s));
        touch(u"mnt/Data/rescue7/a"_s, "first");
        c.before();
        const UniqueFd data = open(u"mnt/Data"_s);
        const bool moved = moveToTrash(data.get(), u"rescue7"_s, at(u"mnt/Data/rescue7"_s));
        EXPECT_EQ(moved, !c.trash.isEmpty());
        EXPECT_TRUE(QDir(at(u"share/Trash/info"_s)).isEmpty()) << "no record left in the home trash";
        EXPECT_TRUE(QDir(at(u"share/Trash/files"_s)).isEmpty());
        if (QFileInfo::exists(at(u"elsewhere"_s))) {
            EXPECT_TRUE(QDir(at(u"elsewhere"_s)).isEmpty()) << "nothing made through a link";
        }
        if (!moved) {
            EXPECT_EQ(read(u"mnt/Data/rescue7/a"_s), "first");
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(at(u"mnt/Data/rescue7"_s)));
        EXPECT_EQ(read(c.trash + u"/files/rescue7/a"_s), "first");
        const QByteArray record = read(c.trash + u"/info/rescue7.trashinfo"_s);
        EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=" + QFile::encodeName(at(u"mnt/Data/rescue7"_s)) +
                                      "\nDeletionDate="))
            << record.toStdString();
        for (const QString &folder : {c.trash, c.trash + u"/files"_s, c.trash + u"/info"_s}) {
            struct stat st;
            ASSERT_EQ(::lstat(QFile::encodeName(at(folder)).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
        }
    }
}

// A second item of the same name in the mount's trash takes a free name.
TEST_F(OtherFileSystem, aNameTakenInTheMountsTrashIsKept)
{
    touch(u"mnt/.Trash-"_s + kUid + u"/files/rescue7/old"_s, "kept");
    touch(u"mnt/Data/rescue7/a"_s, "first");
    const UniqueFd data = open(u"mnt/Data"_s);
    ASSERT_TRUE(moveToTrash(data.get(), u"rescue7"_s, at(u"mnt/Data/rescue7"_s)));
    EXPECT_EQ(read(u"mnt/.Trash-"_s + kUid + u"/files/rescue7/old"_s), "kept");
    EXPECT_EQ(read(u"mnt/.Trash-"_s + kUid + u"/files/rescue7.2/a"_s), "first");
}

// The top of a folder's mount, found by climbing from its handle, is the
// mount point the system lists for it.
TEST_F(TrashTest, topOfMount_isTheMountPointOfTheFolder)
{
    QDir().mkpath(at(u"a/b"_s));
    QString best;
    QFile mounts(u"/proc/self/mountinfo"_s);
    ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
    const QString inside = QFileInfo(at(u"a/b"_s)).canonicalFilePath();
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        QString point = QString::fromUtf8(fields.at(4));
        point.replace(u"\\040"_s, u" "_s);
        if ((inside == point || inside.startsWith(point == u"/"_s ? point : point + u'/')) &&
            point.size() > best.size())
            best = point;
    }
    ASSERT_FALSE(best.isEmpty());
    const UniqueFd folder = open(u"a/b"_s);
    const UniqueFd top = Trash::calls().topOfMount(folder.get());
    ASSERT_TRUE(top.valid());
    struct stat expected;
    ASSERT_EQ(::stat(QFile::encodeName(best).constData(), &expected), 0);
    EXPECT_EQ(inodeOf(top.get()), expected.st_ino) << best.toStdString();
}

} // namespace
