#include "maintenance/export_backup.h"

#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_EQ(get(u"out.txt"_s), QByteArray("2024/03/01\rabc\r\r2024/03/05\rx\ry\r\r"));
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
    EXPECT_EQ(get(u"out.txt"_s), QByteArray("2024/03/02\rmarked\r\r"));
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

TEST_F(MaintenanceFiles, export_unwritableTarget_failsAndKeepsTheOldFile)
{
    put(u"Diary/20240301"_s, "abc");
    put(u"ro/out.txt"_s, "old");
    QFile::setPermissions(at(u"ro"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto r = exportPages(at(u"Diary"_s), at(u"ro/out.txt"_s), ExportKind::AllPages);
    QFile::setPermissions(at(u"ro"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (r.ok())
        GTEST_SKIP() << "running with rights that ignore permissions";
    EXPECT_EQ(r.status, MaintenanceResult::Failed);
    EXPECT_EQ(get(u"ro/out.txt"_s), QByteArray("old"));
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

TEST(BackupName, isBackupAndThePageNameOfTheDayInAsciiParentheses)
{
    EXPECT_EQ(backupDefaultName(Date::fromYmd(2026, 3, 7)), u"バックアップ(20260307)"_s);
}

} // namespace
