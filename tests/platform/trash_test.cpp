#include "platform/trash.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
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

} // namespace
