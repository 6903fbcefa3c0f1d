/*
 * Tests DataFolders against a throwaway home from TempHome. It checks that creating a root makes
 * every new level with mode 0700, that a file or a symbolic link at any level below home gives no
 * root, and that an unusable home gives no root. It also checks that a child that is a file or a
 * link is refused. Finally, it checks that openDiaryFolderUnder names only an existing, unlocked
 * diary folder and creates nothing.
 */
#include "app/data_folders.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
// failed open.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The mask keeps only the permission bits, dropping the file type, so a private folder compares
// equal to 0700.
mode_t modeOf(const QString &path)
{
    struct stat st;
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 0777;
}

} // namespace

// Both the root and the intermediate folder it had to create must be private. A child made under
// the root must be private too.
TEST(DataFolders, emptyHomeGetsTheWholeRootCreatedPrivate)
{
    TempHome home;
    const auto root = DataFolders::findOrCreateRoot(home.path());
    EXPECT_EQ(root.path, home.dataRoot());
    EXPECT_TRUE(root.created);
    EXPECT_TRUE(QFileInfo(home.dataRoot()).isDir());
    EXPECT_EQ(modeOf(home.dataRoot()), 0700u);
    EXPECT_EQ(modeOf(QDir(home.path()).filePath(u"Library/Morrowleaf"_s)), 0700u);

    const QString data = DataFolders::findOrCreateChild(root.path, u"Data"_s);
    EXPECT_EQ(data, QDir(home.dataRoot()).filePath(u"Data"_s));
    EXPECT_EQ(modeOf(data), 0700u);
}

// created is false when the root already existed, which is how a first start is told apart.
TEST(DataFolders, existingRootIsNotAFirstStart)
{
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.dataRoot()));
    const auto root = DataFolders::findOrCreateRoot(home.path());
    EXPECT_EQ(root.path, home.dataRoot());
    EXPECT_FALSE(root.created);
}

// Each level is blocked in its own fresh home. The parent folders are made first, then an empty
// file is placed at that level.
TEST(DataFolders, aFileInTheWayOfAnyLevelGivesNoRoot)
{
    for (const char16_t *blocked : {u"Library", u"Library/Morrowleaf", u"Library/Morrowleaf/Main"}) {
        SCOPED_TRACE(QString::fromUtf16(blocked).toStdString());
        TempHome home;
        const QString path = QDir(home.path()).filePath(QString::fromUtf16(blocked));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        touch(path);
        EXPECT_TRUE(DataFolders::findOrCreateRoot(home.path()).path.isEmpty());
        EXPECT_TRUE(QFileInfo(path).isFile()); // left as it was
    }
}

// A home where no folder can be made, for root too: /proc refuses every
// mkdir whatever the caller's rights.
TEST(DataFolders, homeWhereNothingCanBeCreatedGivesNoRoot)
{
    // This asserts that /proc/self refuses a folder before testing anything, so a pass really
    // exercises the failure path.
    ASSERT_FALSE(QDir(u"/proc/self"_s).mkdir(u"probe"_s));
    EXPECT_TRUE(DataFolders::findOrCreateRoot(u"/proc/self"_s).path.isEmpty());
}

// Both a plain file and a link named like the child make findOrCreateChild return empty. A link
// still counts as an existing entry, even though it is not a real folder.
TEST(DataFolders, childThatIsAFileOrALinkIsRefused)
{
    TempHome home;
    const QString root = DataFolders::findOrCreateRoot(home.path()).path;
    ASSERT_FALSE(root.isEmpty());
    touch(QDir(root).filePath(u"Data"_s));
    EXPECT_TRUE(DataFolders::findOrCreateChild(root, u"Data"_s).isEmpty());

    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(root).filePath(u"Diary"_s)));
    EXPECT_TRUE(DataFolders::findOrCreateChild(root, u"Diary"_s).isEmpty());
    EXPECT_FALSE(DataFolders::isRealFolder(QDir(root).filePath(u"Diary"_s)));
    EXPECT_TRUE(DataFolders::entryExists(QDir(root).filePath(u"Diary"_s)));
}

// From the home folder down no level is a link: each is opened from the one
// above, so whatever a check of the root saw is what every walk reaches.
// The home folder itself may be one.
TEST(DataFolders, aLinkAtAnyLevelBelowHomeGivesNoRoot)
{
    // The link's target already holds the rest of the path, so following it would succeed. All
    // three lookups must refuse, and the target must gain no new entry.
    for (const char16_t *linked : {u"Library", u"Library/Morrowleaf", u"Library/Morrowleaf/Main"}) {
        SCOPED_TRACE(QString::fromUtf16(linked).toStdString());
        TempHome home;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(u"Morrowleaf/Main"_s)));
        const QString path = QDir(home.path()).filePath(QString::fromUtf16(linked));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::link(elsewhere.path(), path));
        EXPECT_TRUE(DataFolders::findOrCreateRoot(home.path()).path.isEmpty());
        EXPECT_TRUE(DataFolders::findRoot(home.path()).isEmpty());
        EXPECT_FALSE(DataFolders::openRoot(home.path()).valid());
        EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) ==
                    QStringList{u"Morrowleaf"_s})
            << "nothing made through the link";
    }
    // A linked home is accepted, and the returned path keeps the link's spelling rather than the
    // target's.
    TempHome home;
    QTemporaryDir linkedHome;
    const QString homeLink = linkedHome.filePath(u"home"_s);
    ASSERT_TRUE(QFile::link(home.path(), homeLink));
    EXPECT_EQ(DataFolders::findOrCreateRoot(homeLink).path,
              QDir(homeLink).filePath(u"Library/Morrowleaf/Main"_s));
    EXPECT_TRUE(DataFolders::openRoot(homeLink).valid());
}

TEST(DataFolders, childOfAMissingRootIsNothing)
{
    // An empty root and a root that does not exist both give an empty child.
    EXPECT_TRUE(DataFolders::findOrCreateChild(QString(), u"Data"_s).isEmpty());
    EXPECT_TRUE(DataFolders::findOrCreateChild(u"/nonexistent/root"_s, u"Data"_s).isEmpty());
}

TEST(DataFolders, homeThatIsNoFolderGivesNoRoot)
{
    // Holds even for the superuser, unlike a folder without write access.
    TempHome home;
    const QString notAFolder = QDir(home.path()).filePath(u"home-file"_s);
    touch(notAFolder);
    // An empty home path is refused in the same way as a home that is a file.
    EXPECT_TRUE(DataFolders::findOrCreateRoot(notAFolder).path.isEmpty());
    EXPECT_TRUE(DataFolders::findOrCreateRoot(QString()).path.isEmpty());
}

// The folder listed before the start has made anything is exactly the one
// the start then opens, and only for a diary that is there and unlocked.
TEST(DataFolders, diaryFolderListedBeforeTheStartIsTheOneItOpens)
{
    TempHome home;
    // With no diary, nothing is named and the root is not even created.
    EXPECT_EQ(DataFolders::openDiaryFolderUnder(home.path()), QString()) << "no diary yet: nothing is made";
    EXPECT_FALSE(QFileInfo::exists(home.dataRoot()));

    const auto root = DataFolders::findOrCreateRoot(home.path());
    const QString diary = DataFolders::findOrCreateChild(root.path, u"Diary"_s);
    const QString data = DataFolders::findOrCreateChild(root.path, u"Data"_s);
    EXPECT_EQ(DataFolders::openDiaryFolderUnder(home.path()), diary);

    // An empty PassW file in Data is enough to withhold the folder.
    touch(QDir(data).filePath(u"PassW"_s));
    EXPECT_EQ(DataFolders::openDiaryFolderUnder(home.path()), QString()) << "a password guards it";
    QFile::remove(QDir(data).filePath(u"PassW"_s));

    // Replacing the diary folder with a link to home makes it unlisted.
    ASSERT_TRUE(QDir(diary).removeRecursively());
    ASSERT_TRUE(QFile::link(home.path(), diary));
    EXPECT_EQ(DataFolders::openDiaryFolderUnder(home.path()), QString()) << "a link is never listed";
}
