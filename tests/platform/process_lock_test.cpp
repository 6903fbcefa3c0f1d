#include "platform/process_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kNote(".lock");

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

UniqueFd openFolder(const QString &path)
{
    return UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

// The holder notes its process number; a refused second open changes
// nothing in the note and names the holder; once the holder lets go the
// lock is free again, with no stale file in the way.
TEST(ProcessLock, heldOnceAtATimeAndFreeAgainWhenLetGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u".lock"_s);
    const QByteArray mine = QByteArray::number(qint64(::getpid())) + "\nmorrowleaf\n";
    {
        ProcessLock first(openFolder(dir.path()), kNote);
        ASSERT_EQ(first.state(), ProcessLock::State::Held);
        EXPECT_GE(first.folder(), 0);
        EXPECT_EQ(contents(path), mine);

        ProcessLock second(openFolder(dir.path()), kNote);
        EXPECT_EQ(second.state(), ProcessLock::State::HeldElsewhere);
        EXPECT_FALSE(second.isLocked());
        EXPECT_EQ(second.folder(), -1);
        EXPECT_EQ(second.holder(), qint64(::getpid()));
        EXPECT_EQ(contents(path), mine) << "the refused open wrote nothing";
    }
    EXPECT_TRUE(QFile::exists(path)) << "the note stays; the lock was the flock";
    // A note left by an earlier run, whatever it holds, is no lock.
    put(path, "99999999\nother host\nlonger than a note\n");
    ProcessLock again(openFolder(dir.path()), kNote);
    EXPECT_EQ(again.state(), ProcessLock::State::Held);
    EXPECT_EQ(contents(path), mine) << "the old note is replaced whole";
}

// Whatever happens to the note while the holder runs (removed, replaced by
// another file, by a folder or by a link), and even when the locked folder
// is renamed, a second open is refused: the folder is the lock. A link in
// the note's place is never followed.
TEST(ProcessLock, nothingDoneInsideTheFolderFreesTheLock)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"someone's file"_s);
    struct Case
    {
        const char *what;
        std::function<void(const QString &note)> change;
    };
    const Case cases[] = {
        {"removed", [](const QString &note) { ASSERT_TRUE(QFile::remove(note)); }},
        {"replaced by another file",
         [](const QString &note) {
             put(note + u".new"_s, "0\n");
             ASSERT_EQ(::rename(QFile::encodeName(note + u".new"_s).constData(),
                                QFile::encodeName(note).constData()),
                       0);
         }},
        {"replaced by a folder",
         [](const QString &note) {
             ASSERT_TRUE(QFile::remove(note));
             ASSERT_TRUE(QDir().mkdir(note));
         }},
        {"replaced by a link",
         [&](const QString &note) {
             ASSERT_TRUE(QFile::remove(note));
             ASSERT_TRUE(QFile::link(target, note));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(target, "keep");
        QTemporaryDir parent;
        const QString folder = parent.filePath(u"root"_s);
        ASSERT_TRUE(QDir().mkdir(folder));
        ProcessLock first(openFolder(folder), kNote);
        ASSERT_TRUE(first.isLocked());
        c.change(folder + u"/.lock"_s);

        ProcessLock second(openFolder(folder), kNote);
        EXPECT_EQ(second.state(), ProcessLock::State::HeldElsewhere);
        EXPECT_EQ(contents(target), QByteArray("keep"));

        const QString renamed = parent.filePath(u"moved"_s);
        ASSERT_TRUE(QDir().rename(folder, renamed));
        ProcessLock third(openFolder(renamed), kNote);
        EXPECT_EQ(third.state(), ProcessLock::State::HeldElsewhere);
    }
}

// A link where the note belongs is never followed: the folder is locked
// all the same, and the link's target stays untouched.
TEST(ProcessLock, aLinkForTheNoteIsNotFollowed)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"elsewhere"_s);
    put(target, "keep");
    ASSERT_TRUE(QFile::link(target, dir.filePath(u".lock"_s)));
    ProcessLock lock(openFolder(dir.path()), kNote);
    EXPECT_EQ(lock.state(), ProcessLock::State::Held);
    EXPECT_NE(lock.error(), 0) << "the note could not be written";
    EXPECT_EQ(contents(target), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(dir.filePath(u".lock"_s)).isSymLink());
}

TEST(ProcessLock, noFolderIsNoLock)
{
    ProcessLock lock(UniqueFd(), kNote);
    EXPECT_EQ(lock.state(), ProcessLock::State::Unavailable);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_NE(lock.error(), 0);
    EXPECT_EQ(lock.folder(), -1);
}
