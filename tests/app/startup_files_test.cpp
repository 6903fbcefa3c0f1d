#include "app/startup_files.h"

#include "platform/process_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Two real processes on one data root: the second is refused while the
// first runs, and takes the lock over once the first was killed (a lock of
// a process that is gone is stale, however young).
TEST(StartupFiles, lockDataRoot_onlyOneProcessAtATimeAndAKilledOnesLockIsTakenOver)
{
    QTemporaryDir root;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const std::unique_ptr<ProcessLock> lock = StartupFiles::lockDataRoot(root.path());
        const char answer = lock && lock->isLocked() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');

    EXPECT_FALSE(StartupFiles::lockDataRoot(root.path())) << "a second copy is refused";
    // The lock's file is only a note: removing it frees nothing.
    ASSERT_TRUE(QFile::remove(root.filePath(QLatin1StringView(StartupFiles::kDataRootLockName))));
    EXPECT_FALSE(StartupFiles::lockDataRoot(root.path())) << "a second copy is refused all the same";

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::unique_ptr<ProcessLock> mine = StartupFiles::lockDataRoot(root.path());
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isLocked());
}

TEST(StartupFiles, oldLeftoverNames_areRecognisedAndNothingElse)
{
    for (const char16_t *name : {u".20240301.Ab12Cd", u".temp.zzzzzz", u".PHData-Q1w2E3"})
        EXPECT_TRUE(StartupFiles::isOldLeftover(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    for (const char16_t *name : {u"20240301", u".20240301", u".2024030.Ab12Cd", u".notes.Ab12Cd", u"PHData", u".PHData"})
        EXPECT_FALSE(StartupFiles::isOldLeftover(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
}

TEST(StartupFiles, removeLeftovers_takesOnlyRegularFilesAndNeverLooksThroughALinkedFolder)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    for (const char16_t *sub : {u"Data", u"Diary", u"Data/Colorset"})
        QDir(root.path()).mkpath(QString::fromUtf16(sub));
    auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(root.filePath(u"Diary/.20240301.Ab12Cd"_s));
    touch(root.filePath(u"Data/Colorset/.01 春.mwtmp-Ab12Cd"_s));
    touch(root.filePath(u"Diary/.20240303.mwtmp-Zz9Zz9"_s)); // both kinds in one folder
    QDir(root.path()).mkpath(u"Diary/.20240302.Ab12Cd"_s); // a folder stays
    touch(outside.filePath(u".PHData-Ab12Cd"_s));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(u"Data/List"_s)));

    EXPECT_EQ(StartupFiles::removeLeftovers(root.path()), 3);
    EXPECT_TRUE(QFile::exists(outside.filePath(u".PHData-Ab12Cd"_s)));
    EXPECT_TRUE(QFileInfo(root.filePath(u"Diary/.20240302.Ab12Cd"_s)).isDir());
}

// Data itself a link to another user's folder: lstat and O_NOFOLLOW look at
// the last level only, so Data/Colorset and Data/List would be reached
// through it. Walked from the root's handle, nothing of theirs goes.
TEST(StartupFiles, removeLeftovers_neverGoesThroughALinkedDataFolder)
{
    QTemporaryDir root;
    QTemporaryDir theirs;
    QDir(root.path()).mkpath(u"Diary"_s);
    QStringList baits;
    for (const QString &sub : {u""_s, u"Colorset/"_s, u"List/"_s}) {
        QDir(theirs.path()).mkpath(sub.isEmpty() ? u"."_s : sub);
        for (const QString &name : {u".notes.mwtmp-Ab12Cd"_s, u".202401.mwtmp-Ab12Cd"_s, u".PHData-Ab12Cd"_s})
            baits << theirs.filePath(sub + name);
    }
    for (const QString &bait : baits) {
        QFile f(bait);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (::geteuid() == 0) {
        for (const QString &path :
             baits + QStringList{theirs.path(), theirs.filePath(u"Colorset"_s), theirs.filePath(u"List"_s)})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4321), 0);
    }
    ASSERT_TRUE(QFile::link(theirs.path(), root.filePath(u"Data"_s)));
    QFile own(root.filePath(u"Diary/.20240301.mwtmp-Zz9Zz9"_s));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();

    EXPECT_EQ(StartupFiles::removeLeftovers(root.path()), 1);
    for (const QString &bait : baits)
        EXPECT_TRUE(QFile::exists(bait)) << bait.toStdString();
    EXPECT_FALSE(own.exists());
}
