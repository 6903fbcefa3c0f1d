/*
 * Checks AtomicFile, which replaces a file by writing a temporary file, syncing its data and
 * renaming it over the target. Each fault test declares an AtomicFile::SystemCallsGuard, then
 * swaps the write, fdatasync or rename entry of systemCalls() for a lambda that fails or writes
 * short. It then checks that the target holds exactly its old or its new bytes and that no
 * temporary file is left. Other tests cover a symlink at the target or at its folder, a folder at
 * the target, file mode and label, a producer callback, finding and removing leftovers, names of
 * 255 bytes, and the piecewise Stream with append, cancel and commit.
 */
#include "platform/atomic_file.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that is missing reads as "<missing>", so it never compares equal to expected content,
    // not even empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed as well, since a temporary file name may start with a
    // dot and would otherwise escape the "nothing left" checks.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

enum class Fault
{
    None,
    WriteFailsAtOnce,
    // The first 3 bytes reach the temporary file before every later write fails, which leaves a
    // partly written temporary file.
    WriteFailsAfter3Bytes,
    // Each call writes at most 2 bytes but still succeeds, and this case expects the whole write
    // to succeed; AtomicFile must therefore keep writing until every byte is out.
    ShortWrites,
    DataSyncFails,
    RenameFails
};

struct FaultCase
{
    const char *name;
    Fault fault;
    bool succeeds;
};

class AtomicFileFault : public ::testing::TestWithParam<FaultCase>
{
};

} // namespace

TEST_P(AtomicFileFault, oldFileStaysWholeUnlessTheWriteSucceeds)
{
    const FaultCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Mrwlf Prefs"_s);
    put(path, "old content");

    AtomicFile::SystemCallsGuard guard;
    auto &calls = AtomicFile::systemCalls();
    int written = 0;
    // The original write is kept before any lambda replaces it, so the faulty lambdas can pass
    // bytes through to it.
    const auto realWrite = calls.write;
    switch (c.fault) {
    case Fault::None:
        break;
    case Fault::WriteFailsAtOnce:
        calls.write = [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        break;
    case Fault::WriteFailsAfter3Bytes:
        calls.write = [&](int fd, const void *data, size_t size) -> ssize_t {
            if (written >= 3) {
                errno = ENOSPC;
                return -1;
            }
            // With the 19-byte content, the first call writes min(19, 3) = 3 bytes; the next call
            // finds written at 3 and fails with ENOSPC.
            const ssize_t n = realWrite(fd, data, std::min<size_t>(size, 3 - written));
            written += int(n);
            return n;
        };
        break;
    case Fault::ShortWrites:
        calls.write = [&](int fd, const void *data, size_t size) {
            return realWrite(fd, data, std::min<size_t>(size, 2));
        };
        break;
    case Fault::DataSyncFails:
        calls.fdatasync = [](int) {
            errno = EIO;
            return -1;
        };
        break;
    case Fault::RenameFails:
        calls.rename = [](const char *, const char *) {
            errno = EIO;
            return -1;
        };
        break;
    }

    const AtomicFile::Result result = AtomicFile::write(path, QByteArray("new content, longer"));
    EXPECT_EQ(result.ok, c.succeeds);
    EXPECT_EQ(readAll(path), c.succeeds ? QByteArray("new content, longer") : QByteArray("old content"));
    if (!c.succeeds) {
        // A failure reason must name the target file.
        EXPECT_TRUE(result.reason.contains(u"Mrwlf Prefs"_s)) << result.reason.toStdString();
    }
    EXPECT_EQ(entries(dir.path()), QStringList{u"Mrwlf Prefs"_s}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Faults, AtomicFileFault,
                         ::testing::Values(FaultCase{"none", Fault::None, true},
                                           FaultCase{"writeFailsAtOnce", Fault::WriteFailsAtOnce, false},
                                           FaultCase{"writeFailsAfter3", Fault::WriteFailsAfter3Bytes, false},
                                           FaultCase{"shortWrites", Fault::ShortWrites, true},
                                           FaultCase{"dataSyncFails", Fault::DataSyncFails, false},
                                           FaultCase{"renameFails", Fault::RenameFails, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AtomicFile, linkInTheTargetsPlace_isReplacedNotFollowed)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(u"outside"_s);
    put(outside, "must stay");
    QDir(dir.path()).mkdir(u"Data"_s);
    const QString target = dir.filePath(u"Data/colorpallette"_s);
    // The target path is a symlink to a file outside Data. The write must replace the link itself
    // with a regular file and leave the outside file untouched.
    ASSERT_TRUE(QFile::link(outside, target));

    ASSERT_TRUE(AtomicFile::write(target, QByteArray("palette")));
    EXPECT_EQ(readAll(outside), QByteArray("must stay"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("palette"));
}

TEST(AtomicFile, folderThatIsALink_isRefused)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"elsewhere"_s);
    // The folder List is a link to elsewhere; a write through it must be refused and must create
    // nothing in elsewhere.
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"List"_s)));

    const AtomicFile::Result result = AtomicFile::write(dir.filePath(u"List/202401"_s), QByteArray("x"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(entries(dir.filePath(u"elsewhere"_s)).isEmpty());
}

TEST(AtomicFile, folderInTheTargetsPlace_isRefused)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"20240302"_s);
    // A directory standing at the target path makes the write fail, and the directory stays.
    EXPECT_FALSE(AtomicFile::write(dir.filePath(u"20240302"_s), QByteArray("x")).ok);
    EXPECT_TRUE(QFileInfo(dir.filePath(u"20240302"_s)).isDir());
}

TEST(AtomicFile, newFile_hasTheAskedModeAndCarriesTheOldLabel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"20240301"_s);
    put(path, "old");
    // A nonzero result from SetFileLabel is taken to mean the file system has no extended
    // attributes, and the test is skipped.
    if (SetFileLabel(path, 1) != 0)
        GTEST_SKIP() << "no extended attributes on this file system";
    // With default options the new file gets mode 0600 and carries over the old file's label, 1.
    // The second write sets label 0 and mode 0644 through Options, and both take effect.
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("new")));
    EXPECT_EQ(GetFileLabel(path), 1);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    AtomicFile::Options options;
    options.label = 0;
    options.mode = 0644;
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("newer"), options));
    EXPECT_EQ(GetFileLabel(path), 0);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(AtomicFile, producerThatFails_leavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"PHData"_s);
    put(path, "rules");
    // The producer has already written "half" when it returns false; the write must still fail and
    // the old content must stay.
    const auto result = AtomicFile::write(path, [](QIODevice &out) {
        out.write("half");
        return false;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(readAll(path), QByteArray("rules"));
}

TEST(AtomicFile, leftovers_areRecognisedAndOnlyRegularOnesRemoved)
{
    QTemporaryDir dir;
    put(dir.filePath(u".20240301.mwtmp-Ab12Cd"_s), "half a page");
    put(dir.filePath(u".Mrwlf Prefs.mwtmp-zzzzzz"_s), "x");
    put(dir.filePath(u"20240301"_s), "page");
    put(dir.filePath(u".hidden"_s), "user file");
    QDir(dir.path()).mkdir(u".keep.mwtmp-folder"_s);
    ASSERT_TRUE(QFile::link(dir.filePath(u"20240301"_s), dir.filePath(u".link.mwtmp-Zz9Zz9"_s)));

    // Only the two regular files with temporary-style names count toward the 2 removed. The folder
    // and the link with that kind of name stay, and so does the ordinary hidden file.
    EXPECT_EQ(AtomicFile::removeLeftovers(dir.path()), 2);
    EXPECT_EQ(entries(dir.path()),
              (QStringList{u".hidden"_s, u".keep.mwtmp-folder"_s, u".link.mwtmp-Zz9Zz9"_s, u"20240301"_s}));
    EXPECT_FALSE(AtomicFile::isLeftover(u"20240301"_s));
    EXPECT_FALSE(AtomicFile::isLeftover(u".x.mwtmp-12345"_s));
    // From these checks, a bare ".mwtmp-" name needs its leading dot and a 12-character suffix: 11
    // characters, or no leading dot, is not a leftover.
    EXPECT_TRUE(AtomicFile::isLeftover(u".mwtmp-Ab12Cd34Ef56"_s));
    EXPECT_FALSE(AtomicFile::isLeftover(u".mwtmp-Ab12Cd34Ef5"_s));
    EXPECT_FALSE(AtomicFile::isLeftover(u"mwtmp-Ab12Cd34Ef56"_s));
}

// The temporary name once held the target's name plus 14 bytes, so a target
// of 242 to 255 bytes (a colour set's name may be that long) could not be
// written at all ("File name too long").
TEST(AtomicFile, targetOfTheLongestNameTheSystemTakes_isWritten)
{
    // Each name is exactly 255 bytes in UTF-8 except the last. The 241-byte name is the longest
    // that fit when the temporary name was 14 bytes longer: 241 + 14 = 255.
    const QString names[] = {
        QString(255, u'a'),
        QString(85, u'春'),                    // 255 bytes of three-byte characters
        u"ab"_s + QString(84, u'春') + u"c"_s, // a character ending on byte 255
        QString(241, u'x'),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toUtf8().size());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The first write creates the file and the second replaces an existing one, so both paths
        // through the temporary name are tried.
        ASSERT_TRUE(AtomicFile::write(path, QByteArray("first"))) << "new file";
        const auto replaced = AtomicFile::write(path, QByteArray("second"));
        EXPECT_TRUE(replaced.ok) << replaced.reason.toStdString();
        EXPECT_EQ(readAll(path), QByteArray("second"));
        EXPECT_EQ(entries(dir.path()), QStringList{name});
    }
}

// A write killed between its temporary file and the rename leaves that file
// behind: whatever the target's name, the cleanup at start must know it.
TEST(AtomicFile, temporaryFileOfAnyTarget_isALeftoverTheCleanupRemoves)
{
    for (const QString &name : {u"20240301"_s, QString(255, u'a'), QString(85, u'春')}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        put(path, "old");
        AtomicFile::SystemCallsGuard guard;
        QStringList seen;
        // The hook runs while the temporary file exists: it records every entry other than the
        // target, then fails the sync.
        AtomicFile::systemCalls().fdatasync = [&](int) {
            for (const QString &entry : entries(dir.path()))
                if (entry != name)
                    seen << entry;
            errno = EIO; // the write stops here, as a kill would stop it
            return -1;
        };
        EXPECT_FALSE(AtomicFile::write(path, QByteArray("new")).ok);
        // Exactly one temporary file must have existed, its name no longer than 255 bytes and
        // recognised by isLeftover.
        ASSERT_EQ(seen.size(), 1);
        const QString temp = seen.first();
        EXPECT_LE(QFile::encodeName(temp).size(), 255);
        EXPECT_TRUE(AtomicFile::isLeftover(temp)) << temp.toStdString();

        // The failed write has already removed its temporary file, so it is recreated under the
        // same name for the cleanup to find and remove as its one leftover.
        put(dir.filePath(temp), "half");
        EXPECT_EQ(AtomicFile::removeLeftovers(dir.path()), 1);
        EXPECT_EQ(entries(dir.path()), QStringList{name});
        EXPECT_EQ(readAll(path), QByteArray("old"));
    }
}

// A file written in pieces: every piece is checked, and whatever stops the
// stream before its commit (a failed piece, a failed sync or rename, a
// cancel, the stream simply going away) leaves the old file whole and no
// temporary file behind.
TEST(AtomicFileStream, oldFileStaysWholeUnlessTheCommitSucceeds)
{
    enum class Stop
    {
        None,
        WriteFailsInThirdPiece,
        DataSyncFails,
        RenameFails,
        Cancel,
        Dropped
    };
    const struct
    {
        const char *name;
        Stop stop;
    } cases[] = {
        {"all pieces committed", Stop::None}, {"third piece fails", Stop::WriteFailsInThirdPiece},
        {"sync fails", Stop::DataSyncFails},  {"rename fails", Stop::RenameFails},
        {"cancelled", Stop::Cancel},          {"dropped without commit", Stop::Dropped},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"export.txt"_s);
        put(path, "old export");
        AtomicFile::SystemCallsGuard guard;
        auto &calls = AtomicFile::systemCalls();
        int written = 0;
        const auto realWrite = calls.write;
        if (c.stop == Stop::WriteFailsInThirdPiece)
            calls.write = [&](int fd, const void *data, size_t size) -> ssize_t {
                // 13 bytes means "first" and "-two-" (10 bytes) plus 3 bytes of the third piece;
                // after that every write fails, so the third append returns false.
                if (written >= 10 + 3) {
                    errno = ENOSPC;
                    return -1;
                }
                const ssize_t n = realWrite(fd, data, std::min<size_t>(size, size_t(13 - written)));
                written += int(n);
                return n;
            };
        if (c.stop == Stop::DataSyncFails)
            calls.fdatasync = [](int) {
                errno = EIO;
                return -1;
            };
        if (c.stop == Stop::RenameFails)
            calls.rename = [](const char *, const char *) {
                errno = EIO;
                return -1;
            };

        bool thirdAccepted = false;
        AtomicFile::Result result;
        {
            // The stream lives only inside this block, so in the Dropped case it is destroyed
            // without a commit before the checks that follow.
            AtomicFile::Stream stream(path);
            EXPECT_TRUE(stream.append(QByteArray("first")));
            EXPECT_TRUE(stream.append(QByteArray("-two-")));
            thirdAccepted = stream.append(QByteArray("third piece"));
            if (c.stop == Stop::Cancel)
                stream.cancel();
            if (c.stop != Stop::Dropped)
                result = stream.commit();
            else
                result = AtomicFile::Result::failure(u"dropped"_s);
            // committed() is true only when commit was called and succeeded.
            EXPECT_EQ(stream.committed(), c.stop == Stop::None);
        }
        EXPECT_EQ(thirdAccepted, c.stop != Stop::WriteFailsInThirdPiece);
        EXPECT_EQ(result.ok, c.stop == Stop::None);
        // A dropped stream yields no reason of its own, so only the other failures must name the
        // file.
        if (c.stop != Stop::None && c.stop != Stop::Dropped) {
            EXPECT_TRUE(result.reason.contains(u"export.txt"_s)) << result.reason.toStdString();
        }
        EXPECT_EQ(readAll(path),
                  c.stop == Stop::None ? QByteArray("first-two-third piece") : QByteArray("old export"));
        EXPECT_EQ(entries(dir.path()), QStringList{u"export.txt"_s}) << "no temporary file is left";
    }
}

TEST(AtomicFileStream, targetThatCannotBeWritten_failsAtOnceAndCreatesNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"taken"_s);
    // A directory at the target makes the stream fail at construction: result() is already failed,
    // append and commit refuse, and no temporary file appears.
    AtomicFile::Stream stream(dir.filePath(u"taken"_s));
    EXPECT_FALSE(stream.result().ok);
    EXPECT_FALSE(stream.append(QByteArray("x")));
    EXPECT_FALSE(stream.commit().ok);
    EXPECT_EQ(entries(dir.path()), QStringList{u"taken"_s});
}
