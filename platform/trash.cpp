#include "platform/trash.h"

#include "platform/atomic_file.h"
#include "platform/unique_fd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString homeTrash()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return dataHome + u"/Trash"_s;
}

bool ensureFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Which mount a folder lies on, and which folder it is. Without the
// kernel's mount id (before Linux 5.8) the device stands for the mount.
struct Place
{
    std::uint64_t mount = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Place &) const = default;
};

bool placeOf(int folder, Place *place)
{
    struct statx info;
    if (::statx(folder, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &info) != 0)
        return false;
    place->device = makedev(info.stx_dev_major, info.stx_dev_minor);
    place->inode = info.stx_ino;
    place->mount = (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : std::uint64_t(place->device);
    return true;
}

// Climbs by ".." from the folder's handle until the folder above lies on
// another mount (or is the folder itself, at the top of everything).
UniqueFd topOfMount(int folder)
{
    UniqueFd here(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Place at;
    if (!here.valid() || !placeOf(here.get(), &at))
        return {};
    for (int level = 0; level < 4096; ++level) {
        UniqueFd up(::openat(here.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Place above;
        if (!up.valid() || !placeOf(up.get(), &above))
            return {};
        if (above.mount != at.mount || above == at)
            return here;
        here = std::move(up);
        at = above;
    }
    return {};
}

// The folder `name` in `parent`, made 0700 when missing; only a real
// folder (not a link) owned by this user is used.
UniqueFd ownFolder(int parent, const QByteArray &name)
{
    const bool made = ::mkdirat(parent, name.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        return {};
    UniqueFd folder(::openat(parent, name.constData(), kFolderFlags));
    struct stat info;
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::getuid())
        return {};
    if (made && ::fchmod(folder.get(), 0700) != 0)
        return {};
    return folder;
}

struct TrashFolders
{
    UniqueFd files;
    UniqueFd info;
    bool valid() const { return files.valid() && info.valid(); }
};

TrashFolders trashIn(int trash)
{
    if (trash < 0)
        return {};
    return {ownFolder(trash, "files"), ownFolder(trash, "info")};
}

TrashFolders homeTrashFolders()
{
    const QString trash = homeTrash();
    if (!ensureFolder(trash + u"/files"_s) || !ensureFolder(trash + u"/info"_s))
        return {};
    return {UniqueFd(::open(QFile::encodeName(trash + u"/files"_s).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
            UniqueFd(::open(QFile::encodeName(trash + u"/info"_s).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC))};
}

// The trash of the mount whose top folder is `top`: the shared ".Trash"
// an administrator made (a real folder with the sticky bit) holds one
// folder per user; without it, or when this user's folder cannot be had
// there, ".Trash-$uid" at the top.
TrashFolders mountTrashFolders(int top)
{
    const QByteArray uid = QByteArray::number(::getuid());
    struct stat shared;
    if (::fstatat(top, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        const UniqueFd folder(::openat(top, ".Trash", kFolderFlags));
        struct stat opened;
        if (folder.valid() && ::fstat(folder.get(), &opened) == 0 && (opened.st_mode & S_ISVTX)) {
            const UniqueFd mine = ownFolder(folder.get(), uid);
            if (TrashFolders trash = trashIn(mine.get()); trash.valid())
                return trash;
        }
    }
    const UniqueFd mine = ownFolder(top, ".Trash-" + uid);
    return trashIn(mine.get());
}

// Renames the entry `from` of `folder` into the trash under a free name,
// with its record. 0, or the errno of the failure (EXDEV: the trash lies
// on another file system).
int moveInto(const TrashFolders &trash, int folder, const QByteArray &from, const QByteArray &record)
{
    for (int n = 1; n <= 1000; ++n) {
        const QByteArray entry = n == 1 ? from : from + '.' + QByteArray::number(n);
        const QByteArray infoName = entry + ".trashinfo";
        // The record's name is taken first, with O_EXCL, as the trash
        // layout asks; then the record is written in full over it.
        const int taken = ::openat(trash.info.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (taken < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        ::close(taken);
        AtomicFile::Options options;
        options.mode = 0600;
        if (!AtomicFile::writeAt(trash.info.get(), infoName, record, options).ok) {
            ::unlinkat(trash.info.get(), infoName.constData(), 0);
            return EIO;
        }
        if (Trash::calls().rename(folder, from.constData(), trash.files.get(), entry.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlinkat(trash.info.get(), infoName.constData(), 0);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

} // namespace

namespace Trash {

Calls &calls()
{
    static Calls calls{[](int fromFolder, const char *from, int toFolder, const char *to) {
                           return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
                       },
                       topOfMount};
    return calls;
}

} // namespace Trash

bool moveToTrash(const QString &path)
{
    const QString trash = homeTrash();
    if (!ensureFolder(trash + u"/files"_s) || !ensureFolder(trash + u"/info"_s))
        return false;
    QString where;
    if (!QFile::moveToTrash(path, &where))
        return false;
    if (QDir::isRelativePath(where)) {
        // Landed in a stray folder after all: bring it back.
        QDir().rename(where, path);
        return false;
    }
    return true;
}

bool moveToTrash(int folder, const QString &name, const QString &shownPath)
{
    if (folder < 0 || name.isEmpty() || name.contains(u'/'))
        return false;
    const TrashFolders home = homeTrashFolders();
    if (!home.valid())
        return false;
    const QByteArray from = QFile::encodeName(name);
    const QByteArray record =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(shownPath, "/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(u"yyyy-MM-ddThh:mm:ss"_s).toLatin1() + "\n";
    const int error = moveInto(home, folder, from, record);
    if (error != EXDEV)
        return error == 0;
    const UniqueFd top = Trash::calls().topOfMount(folder);
    if (!top.valid())
        return false;
    const TrashFolders own = mountTrashFolders(top.get());
    return own.valid() && moveInto(own, folder, from, record) == 0;
}
