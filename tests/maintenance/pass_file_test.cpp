/*
 * Checks PassFile, which keeps a password as a hash in a file under a data folder. Each test gets
 * an empty QTemporaryDir as that folder, and stored() reads the raw bytes back through
 * PassFile::path. The tests cover the stored form and its permissions, exact verification, and
 * files that are plain, damaged or a symbolic link. They also cover rewriting and removal, and the
 * three-state StoredPassword result, which reports hashes with other parameters as damaged. An
 * empty folder path makes every call fail.
 */
#include "maintenance/pass_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class PassFileTest : public ::testing::Test
{
protected:
    QString data() const { return dir.path(); }
    QByteArray stored() const
    {
        QFile f(PassFile::path(data()));
        // Yields an empty array when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(PassFileTest, write_keepsOnlyAHashReadableByTheOwner)
{
    ASSERT_TRUE(PassFile::write(data(), u"ひみつpass"_s));
    EXPECT_TRUE(PassFile::exists(data()));
    // Neither the ASCII part nor the non-ASCII part of the password appears in the stored bytes.
    EXPECT_FALSE(stored().contains("pass"));
    EXPECT_FALSE(stored().contains(u"ひみつ"_s.toUtf8()));
    // The file holds an argon2id hash in the PHC string format.
    EXPECT_TRUE(stored().startsWith("$argon2id$"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(PassFile::path(data())).constData(), &info), 0);
    // Only the permission bits are compared: read and write for the owner and nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PassFileTest, verify_acceptsExactlyThePassword)
{
    ASSERT_TRUE(PassFile::write(data(), u"Secret"_s));
    EXPECT_TRUE(PassFile::verify(data(), u"Secret"_s));
    // A case change, a trailing space, a truncation and an empty string must each fail.
    for (const QString &wrong : {u"secret"_s, u"Secret "_s, u"Secre"_s, QString()})
        EXPECT_FALSE(PassFile::verify(data(), wrong)) << wrong.toStdString();
}

TEST_F(PassFileTest, aPlainOrDamagedFile_neverUnlocks)
{
    for (const QByteArray &bytes :
         {QByteArray("Secret"), QByteArray("$argon2id$v=19$broken"), QByteArray(), QByteArray(10000, 'x')}) {
        QFile f(PassFile::path(data()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(PassFile::exists(data()));
        EXPECT_FALSE(PassFile::verify(data(), u"Secret"_s)) << bytes.left(20).toStdString();
    }
}

TEST_F(PassFileTest, aLinkInPlaceOfTheFile_isReplacedNeverFollowed)
{
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(u"victim"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // A link to a file in another folder is put where the password file belongs.
    ASSERT_TRUE(QFile::link(target, PassFile::path(data())));
    // The link alone already counts as a lock.
    EXPECT_TRUE(PassFile::exists(data()));
    // The link is replaced by the new file, never written through.
    ASSERT_TRUE(PassFile::write(data(), u"pw"_s));
    // After write the path holds a regular file, not the link.
    EXPECT_FALSE(QFileInfo(PassFile::path(data())).isSymLink());
    EXPECT_TRUE(PassFile::verify(data(), u"pw"_s));
    EXPECT_TRUE(PassFile::remove(data()));
    EXPECT_FALSE(PassFile::exists(data()));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The target still reads "keep", so neither write nor remove went through the link.
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

TEST_F(PassFileTest, rewrite_replacesTheOldPasswordAndRemoveTakesTheLockOff)
{
    ASSERT_TRUE(PassFile::write(data(), u"one"_s));
    ASSERT_TRUE(PassFile::write(data(), u"two"_s));
    // A rewrite leaves only the newest password valid.
    EXPECT_FALSE(PassFile::verify(data(), u"one"_s));
    EXPECT_TRUE(PassFile::verify(data(), u"two"_s));
    EXPECT_TRUE(PassFile::remove(data()));
    EXPECT_FALSE(PassFile::exists(data()));
    EXPECT_FALSE(PassFile::verify(data(), u"two"_s));
}

// A hash of another cost is never run: a planted m=3 GiB would cost
// gigabytes and seconds per try, a larger one would hang the start.
TEST_F(PassFileTest, aHashOfAnotherAlgorithmOrCost_isADamagedFileAndNeverVerified)
{
    ASSERT_TRUE(PassFile::write(data(), u"pw"_s));
    // The freshly written hash, which serves as the base for each altered copy.
    const QByteArray ours = stored();
    EXPECT_EQ(PassFile::checkStoredPassword(data()), PassFile::StoredPassword::Accepted);
    EXPECT_EQ(PassFile::verifyStoredPassword(data(), u"pw"_s), PassFile::StoredPassword::Accepted);
    EXPECT_EQ(PassFile::verifyStoredPassword(data(), u"PW"_s), PassFile::StoredPassword::Rejected);

    // Finds the memory parameter up to its comma and swaps in the planted 3 GiB value described
    // above.
    const qsizetype m = ours.indexOf("m=");
    const qsizetype comma = ours.indexOf(',', m);
    ASSERT_GT(m, 0);
    ASSERT_GT(comma, m);
    QByteArray huge = ours;
    huge.replace(m, comma - m, "m=3145728");
    QByteArray slow = ours;
    // Replaces three bytes from "t=", that is "t=" and one digit, so this assumes the written time
    // cost is a single digit.
    slow.replace(ours.indexOf("t="), 3, "t=9");
    QByteArray argon2i = ours;
    // Only the algorithm name changes; the parameters, salt and hash stay the same.
    argon2i.replace("$argon2id$", "$argon2i$");
    // Each altered hash and the two non-hashes must be Damaged, even when verified with the right
    // password, rather than Accepted or Rejected.
    for (const QByteArray &bytes : {huge, slow, argon2i, QByteArray("Secret"), QByteArray("\n")}) {
        QFile f(PassFile::path(data()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(PassFile::checkStoredPassword(data()), PassFile::StoredPassword::Damaged) << bytes.toStdString();
        EXPECT_EQ(PassFile::verifyStoredPassword(data(), u"pw"_s), PassFile::StoredPassword::Damaged)
            << bytes.toStdString();
    }
}

TEST_F(PassFileTest, noFile_isMissingAndAFolderInItsPlaceIsDamaged)
{
    // Without a file, both calls report Missing, not Damaged.
    EXPECT_EQ(PassFile::checkStoredPassword(data()), PassFile::StoredPassword::Missing);
    EXPECT_EQ(PassFile::verifyStoredPassword(data(), u"pw"_s), PassFile::StoredPassword::Missing);
    // A folder named PassW in the file's place turns Missing into Damaged.
    ASSERT_TRUE(QDir(data()).mkdir(u"PassW"_s));
    EXPECT_EQ(PassFile::checkStoredPassword(data()), PassFile::StoredPassword::Damaged);
}

TEST_F(PassFileTest, noDataFolder_isNoLockAndNoWrite)
{
    // An empty folder path means no lock, no write and no successful verify.
    EXPECT_FALSE(PassFile::exists(QString()));
    EXPECT_FALSE(PassFile::write(QString(), u"pw"_s));
    EXPECT_FALSE(PassFile::verify(QString(), u"pw"_s));
}

} // namespace
