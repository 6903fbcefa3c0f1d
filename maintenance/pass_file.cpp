#include "maintenance/pass_file.h"

#include "platform/atomic_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PassFile {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The one algorithm and cost this program hashes with, and so the only
// ones it verifies.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A hash string is short; anything much longer is not ours.
constexpr qint64 kMaxFileSize = 4096;

// The stored hash, or nothing when the file is not one of ours.
std::optional<QByteArray> storedHash(const QString &file, bool *missing)
{
    *missing = false;
    const int fd = FolderHandles::openFileBelowRoot(file, O_RDONLY | O_NONBLOCK).release();
    if (fd < 0) {
        *missing = errno == ENOENT;
        if (!*missing)
            qCWarning(lcMaintenance) << "cannot open the password file:" << strerror(errno);
        return std::nullopt;
    }
    QByteArray bytes;
    struct stat info;
    bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize;
    if (good) {
        bytes.resize(kMaxFileSize + 1);
        qsizetype size = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                good = false;
                break;
            }
            if (n == 0)
                break;
            size += n;
            if (size > kMaxFileSize) {
                good = false;
                break;
            }
        }
        bytes.resize(size);
    }
    ::close(fd);
    if (!good) {
        qCWarning(lcMaintenance) << "the password file is no readable file of a hash's size";
        return std::nullopt;
    }
    // The verifier wants a terminated string of a hash's length.
    const QByteArray hash = bytes.trimmed();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || hash.contains('\0'))
        return std::nullopt;
    // A hash of another algorithm or cost is never verified: its cost
    // could be anything, up to gigabytes and minutes per try.
    if (!sodiumReady() || !hash.startsWith(crypto_pwhash_argon2id_STRPREFIX) ||
        crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0) {
        qCWarning(lcMaintenance) << "the password file holds no hash of this program's kind and cost";
        return std::nullopt;
    }
    return hash;
}

} // namespace

QString path(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(u"PassW"_s);
}

bool exists(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return false;
    // Anything under the name, a link included, counts; and so does a
    // file that cannot even be looked at (Data turned into a link): the
    // lock is never taken off by a folder that cannot be seen into.
    struct stat info;
    return FolderHandles::statBelowRoot(path(dataFolder), &info) == 0 || errno != ENOENT;
}

bool write(const QString &dataFolder, const QString &password, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        qCWarning(lcMaintenance) << "password not stored:" << why;
        return false;
    };
    if (dataFolder.isEmpty())
        return fail(u"データフォルダがありません。"_s);
    if (!sodiumReady())
        return fail(u"暗号ライブラリを初期化できません。"_s);
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()), kOpsLimit,
                          kMemLimit) != 0)
        return fail(u"パスワードを処理できません。"_s);
    const AtomicFile::Result written = AtomicFile::write(path(dataFolder), QByteArray(hash), {0600, true, 0});
    sodium_memzero(hash, sizeof hash);
    if (!written)
        return fail(written.reason);
    return true;
}

StoredPassword checkStoredPassword(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return StoredPassword::Missing;
    bool missing = false;
    const std::optional<QByteArray> hash = storedHash(path(dataFolder), &missing);
    if (missing)
        return StoredPassword::Missing;
    return hash ? StoredPassword::Accepted : StoredPassword::Damaged;
}

StoredPassword verifyStoredPassword(const QString &dataFolder, const QString &password)
{
    if (dataFolder.isEmpty())
        return StoredPassword::Missing;
    bool missing = false;
    const std::optional<QByteArray> hash = storedHash(path(dataFolder), &missing);
    if (missing)
        return StoredPassword::Missing;
    if (!hash)
        return StoredPassword::Damaged;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash->constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0
               ? StoredPassword::Accepted
               : StoredPassword::Rejected;
}

bool verify(const QString &dataFolder, const QString &password)
{
    return verifyStoredPassword(dataFolder, password) == StoredPassword::Accepted;
}

QString damagedNotice()
{
    return u"パスワードファイル（PassW）が壊れているため、日記を開けません。"_s;
}

bool remove(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return false;
    const QString file = path(dataFolder);
    if (FolderHandles::removeBelowRoot(file) != 0 && errno != ENOENT)
        qCWarning(lcMaintenance) << "cannot remove the password file:" << strerror(errno);
    return !exists(dataFolder);
}

} // namespace PassFile
