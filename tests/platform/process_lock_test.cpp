#include "platform/process_lock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// The holder notes its process number; a refused second open changes
// nothing in the file and names the holder; once the holder lets go the
// lock is free again, with no stale file in the way.
TEST(ProcessLock, heldOnceAtATimeAndFreeAgainWhenLetGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u".lock"_s);
    const QByteArray mine = QByteArray::number(qint64(::getpid())) + "\nmorrowleaf\n";
    {
        ProcessLock first(path);
        ASSERT_EQ(first.state(), ProcessLock::State::Held);
        EXPECT_EQ(contents(path), mine);

        ProcessLock second(path);
        EXPECT_EQ(second.state(), ProcessLock::State::HeldElsewhere);
        EXPECT_FALSE(second.isLocked());
        EXPECT_EQ(second.holder(), qint64(::getpid()));
        EXPECT_EQ(contents(path), mine) << "the refused open wrote nothing";
    }
    EXPECT_TRUE(QFile::exists(path)) << "the file stays; the lock was the flock";
    // A file left by an earlier run, whatever it holds, is no lock.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("99999999\nother host\nlonger than a note\n");
    old.close();
    ProcessLock again(path);
    EXPECT_EQ(again.state(), ProcessLock::State::Held);
    EXPECT_EQ(contents(path), mine) << "the old note is replaced whole";
}

// A link where the lock file belongs is never followed: the lock is not
// made, and the link's target stays untouched.
TEST(ProcessLock, aLinkIsNotFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"elsewhere"_s);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString path = dir.filePath(u".lock"_s);
    ASSERT_TRUE(QFile::link(target, path));
    ProcessLock lock(path);
    EXPECT_EQ(lock.state(), ProcessLock::State::Unavailable);
    EXPECT_NE(lock.error(), 0);
    EXPECT_EQ(contents(target), QByteArray("keep"));
}
