/*
 * Keeps the registered data root behind a mutex as a shared pointer, which every call copies
 * before use, so a root cleared meanwhile stays open until that call is done. A path is split
 * against the root's prefix into levels; folderOf then walks to the folder holding the last level,
 * reusing a kept handle for the first level below the root, and each operation acts on the last
 * name relative to that folder with an *at call. Paths outside the root, or any path while no root
 * is registered, go to the plain path calls.
 */
#include "platform/folder_handles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace FolderHandles {

namespace {

// O_NOFOLLOW makes a link at the opened level fail with ELOOP, and O_DIRECTORY makes anything but
// a folder fail with ENOTDIR.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder right below the root, opened once.
struct KeptFolder
{
    // Shared, so a Parent that borrowed this handle keeps it open even after keptChild replaces
    // the entry.
    std::shared_ptr<const UniqueFd> fd;
    // Device and inode at the time of the open, compared with what the name stands for now.
    dev_t device = 0;
    ino_t inode = 0;
};

struct Root
{
    UniqueFd folder;
    QString path;   // cleaned
    QString prefix; // path + "/"
    // Mutable because the Root is shared as const; the kept handles are added lazily by keptChild,
    // under keptMutex.
    mutable std::mutex keptMutex;
    mutable std::vector<std::pair<QString, KeptFolder>> kept;
};

std::mutex &rootMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read and written only under rootMutex.
std::shared_ptr<const Root> &rootSlot()
{
    static std::shared_ptr<const Root> root;
    return root;
}

// The registered root, kept alive (its handle open) for as long as the
// caller holds it, even should the root be cleared meanwhile.
std::shared_ptr<const Root> currentRoot()
{
    std::lock_guard lock(rootMutex());
    return rootSlot();
}

// Where a path lies against the registered root.
struct Located
{
    std::shared_ptr<const Root> root; // null: outside (or no root)
    QStringList levels;               // below the root; empty for the root itself
};

// Does the path need cleaning before it is compared with the root's?
bool needsCleaning(const QString &path)
{
    // Already clean paths skip QDir::cleanPath; "/a//b", "/a/./b" and "/a/b/" are cleaned. A level
    // starting with a dot, such as "/.config", also matches, which only costs an extra clean.
    return path.endsWith(u'/') || path.contains(u"//") || path.contains(u"/.");
}

Located locate(const QString &path)
{
    std::shared_ptr<const Root> root = currentRoot();
    if (!root || path.isEmpty() || !path.startsWith(u'/'))
        return {};
    const QString clean = needsCleaning(path) ? QDir::cleanPath(path) : path;
    // With root "/home/u/D", the path "/home/u/D/Diary/p.txt" gives the levels ["Diary", "p.txt"];
    // "/home/u/Dx" fails the prefix test, since the prefix ends with "/".
    if (clean == root->path)
        return {std::move(root), {}};
    if (!clean.startsWith(root->prefix))
        return {};
    QStringList levels = clean.mid(root->prefix.size()).split(u'/');
    return {std::move(root), std::move(levels)};
}

// The folder `count` levels down from the root, each level opened from the
// one above without following a link.
UniqueFd walk(const Root &root, const QStringList &levels, qsizetype count)
{
    // Zero levels is the root itself: a fresh handle on it, so the caller owns what it gets.
    if (count == 0)
        return reopen(root.folder.get());
    // The loop stops at the first level that fails, and errno is left as that openChild set it.
    UniqueFd folder = openChild(root.folder.get(), levels.first());
    for (qsizetype i = 1; i < count && folder.valid(); ++i)
        folder = openChild(folder.get(), levels.at(i));
    return folder;
}

// The folder `name` right below the root, from the kept handle when the
// name still stands for that folder (a folder of its own, not a link, and
// the same one, still linked into the tree), else opened anew and kept.
std::shared_ptr<const UniqueFd> keptChild(const Root &root, const QString &name)
{
    struct stat now;
    // Not following a link, so a link under this name is seen as a link and reported as ELOOP, as
    // openChild would report it.
    if (::fstatat(root.folder.get(), QFile::encodeName(name).constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return nullptr;
    if (!S_ISDIR(now.st_mode)) {
        errno = S_ISLNK(now.st_mode) ? ELOOP : ENOTDIR;
        return nullptr;
    }
    {
        std::lock_guard lock(root.keptMutex);
        for (const auto &[keptName, kept] : root.kept) {
            if (keptName != name)
                continue;
            struct stat held;
            // The kept handle is reused only when the name now stands for the same device and
            // inode, and the held folder still has links (st_nlink > 0, so it was not removed);
            // otherwise it is opened anew.
            if (kept.device == now.st_dev && kept.inode == now.st_ino &&
                ::fstat(kept.fd->get(), &held) == 0 && held.st_nlink > 0 && held.st_ino == now.st_ino &&
                held.st_dev == now.st_dev)
                return kept.fd;
            break;
        }
    }
    // Opened outside the lock, so two threads may both open it; the loop below keeps one entry per
    // name either way.
    auto fd = std::make_shared<UniqueFd>(openChild(root.folder.get(), name));
    struct stat opened;
    if (!fd->valid() || ::fstat(fd->get(), &opened) != 0)
        return nullptr;
    std::lock_guard lock(root.keptMutex);
    KeptFolder kept{fd, opened.st_dev, opened.st_ino};
    // The entry for this name is replaced, not added to. Borrowers of the old handle keep it alive
    // through their own shared pointer.
    for (auto &[keptName, old] : root.kept) {
        if (keptName == name) {
            old = std::move(kept);
            return fd;
        }
    }
    root.kept.emplace_back(name, std::move(kept));
    return fd;
}

// The parent folder of the last of `levels`, lent from the kept handles
// where it can be.
void walkToParent(const std::shared_ptr<const Root> &root, const QStringList &levels, Parent &parent)
{
    // The number of folders above the last level; folderOf guarantees at least one level, so count
    // is never negative.
    const qsizetype count = levels.size() - 1;
    if (count == 0) {
        // An entry right in the root: the root's handle is lent, and `keep` holds the whole Root
        // open.
        parent.borrowed = root->folder.get();
        parent.keep = root;
        return;
    }
    std::shared_ptr<const UniqueFd> first = keptChild(*root, levels.first());
    // On failure the Parent stays invalid, with errno from fstatat or openChild.
    if (!first)
        return;
    if (count == 1) {
        parent.borrowed = first->get();
        parent.keep = std::move(first);
        return;
    }
    // Only the first level is kept; deeper folders are opened anew on each call, and the Parent
    // owns the result.
    UniqueFd folder = openChild(first->get(), levels.at(1));
    for (qsizetype i = 2; i < count && folder.valid(); ++i)
        folder = openChild(folder.get(), levels.at(i));
    parent.own = std::move(folder);
}

int retryOpenAt(int folder, const char *name, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::openat(folder, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

UniqueFd openChild(int parent, const QString &name)
{
    // One level only: a name with a slash, or "." or "..", could leave the folder it is opened
    // from, so it gives EINVAL.
    if (parent < 0 || name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
        errno = EINVAL;
        return UniqueFd();
    }
    return UniqueFd(retryOpenAt(parent, QFile::encodeName(name).constData(), kFolderFlags));
}

UniqueFd openBelow(const QString &top, const QStringList &levels)
{
    if (top.isEmpty()) {
        errno = ENOENT;
        return UniqueFd();
    }
    // `top` is opened with links followed; if that open fails, the loop stops and the invalid
    // handle keeps its errno.
    UniqueFd folder(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString &level : levels) {
        if (!folder.valid())
            break;
        folder = openChild(folder.get(), level);
    }
    return folder;
}

UniqueFd reopen(int folder)
{
    if (folder < 0) {
        errno = EBADF;
        return UniqueFd();
    }
    return UniqueFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void setDataRoot(UniqueFd folder, const QString &path)
{
    // An invalid handle or an empty path clears the root instead of registering one.
    if (!folder.valid() || path.isEmpty()) {
        clearDataRoot();
        return;
    }
    auto root = std::make_shared<Root>();
    root->folder = std::move(folder);
    root->path = QDir::cleanPath(path);
    // For the root "/", the prefix stays "/", so "/x" gives the levels ["x"].
    root->prefix = root->path == u"/" ? root->path : root->path + u'/';
    std::lock_guard lock(rootMutex());
    rootSlot() = std::move(root);
}

void clearDataRoot()
{
    // Declared before the lock, so the old Root is destroyed, and its handles closed, only after
    // the mutex is released.
    std::shared_ptr<const Root> old;
    std::lock_guard lock(rootMutex());
    old = std::exchange(rootSlot(), nullptr);
}

QString dataRootPath()
{
    const std::shared_ptr<const Root> root = currentRoot();
    return root ? root->path : QString();
}

bool isBelowRoot(const QString &path)
{
    return locate(path).root != nullptr;
}

Parent folderOf(const QString &path)
{
    Parent parent;
    const Located where = locate(path);
    if (!where.root)
        return parent;
    // Set before any failure below, so callers treat a failed walk as a failure rather than
    // falling back to the plain path calls.
    parent.belowRoot = true;
    if (where.levels.isEmpty()) {
        errno = EINVAL; // the root itself has no name in a folder of the diary's
        return parent;
    }
    const QString &last = where.levels.last();
    // Only a real name is accepted, so the entry acted on always lies in the walked folder.
    if (last == u"." || last == u"..") {
        errno = EINVAL;
        return parent;
    }
    parent.name = QFile::encodeName(last);
    walkToParent(where.root, where.levels, parent);
    return parent;
}

UniqueFd Parent::take()
{
    // An owned handle is handed over. A borrowed one is duplicated with F_DUPFD_CLOEXEC, so the
    // caller's handle outlives `keep`.
    if (own.valid())
        return std::move(own);
    if (borrowed < 0)
        return UniqueFd();
    return UniqueFd(::fcntl(borrowed, F_DUPFD_CLOEXEC, 0));
}

UniqueFd openFileBelowRoot(const QString &path, int flags)
{
    flags |= O_NOFOLLOW | O_CLOEXEC;
    // The root has no folder of the diary's to be opened from, so it is reopened from the
    // registered handle.
    if (const Located where = locate(path); where.root && where.levels.isEmpty())
        return reopen(where.root->folder.get()); // the root itself
    Parent parent = folderOf(path);
    if (!parent.belowRoot) {
        if (path.isEmpty()) {
            errno = ENOENT;
            return UniqueFd();
        }
        int fd;
        // Outside the root the path is used as it stands; the mode 0600 only matters when `flags`
        // includes O_CREAT.
        do
            fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
        while (fd < 0 && errno == EINTR);
        return UniqueFd(fd);
    }
    // errno comes from the failed walk.
    if (!parent.valid())
        return UniqueFd();
    return UniqueFd(retryOpenAt(parent.fd(), parent.name.constData(), flags, 0600));
}

int statBelowRoot(const QString &path, struct stat *info)
{
    const Located where = locate(path);
    if (!where.root) {
        if (path.isEmpty()) {
            errno = ENOENT;
            return -1;
        }
        return ::lstat(QFile::encodeName(path).constData(), info);
    }
    // The root itself is stat'ed through its handle.
    if (where.levels.isEmpty())
        return ::fstat(where.root->folder.get(), info);
    const Parent parent = folderOf(path);
    if (!parent.valid())
        return -1;
    return ::fstatat(parent.fd(), parent.name.constData(), info, AT_SYMLINK_NOFOLLOW);
}

int removeBelowRoot(const QString &path)
{
    const Parent parent = folderOf(path);
    // folderOf gives belowRoot false for an empty path too, so unlink reports ENOENT for it.
    if (!parent.belowRoot)
        return ::unlink(QFile::encodeName(path).constData());
    if (!parent.valid())
        return -1;
    return ::unlinkat(parent.fd(), parent.name.constData(), 0);
}

int makeFolderBelowRoot(const QString &path, mode_t mode)
{
    const Parent parent = folderOf(path);
    if (!parent.belowRoot)
        return ::mkdir(QFile::encodeName(path).constData(), mode);
    if (!parent.valid())
        return -1;
    return ::mkdirat(parent.fd(), parent.name.constData(), mode);
}

int renameBelowRoot(const QString &from, const QString &to)
{
    const Parent source = folderOf(from);
    // Saved because the second folderOf may overwrite errno; a failed source walk is reported with
    // its own error.
    const int sourceError = errno;
    const Parent target = folderOf(to);
    // One path inside the root and one outside cannot be renamed relative to handles: such a
    // rename gives EXDEV.
    if (source.belowRoot != target.belowRoot) {
        errno = EXDEV;
        return -1;
    }
    if (!source.belowRoot)
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
    if (!source.valid()) {
        errno = sourceError;
        return -1;
    }
    if (!target.valid())
        return -1;
    return ::renameat(source.fd(), source.name.constData(), target.fd(), target.name.constData());
}

UniqueFd listBelowRoot(const QString &path, bool refuseLink)
{
    const Located where = locate(path);
    if (!where.root) {
        if (path.isEmpty()) {
            errno = ENOENT;
            return UniqueFd();
        }
        return UniqueFd(::open(QFile::encodeName(path).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC | (refuseLink ? O_NOFOLLOW : 0)));
    }
    // Inside the root every level is walked without following links, so `refuseLink` has no effect
    // there.
    return walk(*where.root, where.levels, where.levels.size());
}

std::vector<Entry> entriesBelowRoot(const QString &path, bool *ok, std::size_t limit)
{
    std::vector<Entry> entries;
    if (ok)
        *ok = false;
    UniqueFd folder = listBelowRoot(path);
    if (!folder.valid())
        return entries;
    // fdopendir takes over the handle it is given and closedir closes it; the dup leaves `folder`
    // open for the fstatat below and lets it close itself.
    const int listFd = ::dup(folder.get());
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return entries;
    }
    // Reading stops at `limit` items and the rest is left unread; a limit of 0 gives an empty list
    // with `ok` true.
    while (entries.size() < limit) {
        const dirent *item = ::readdir(dir);
        if (!item)
            break;
        const char *n = item->d_name;
        // Only "." and ".." are skipped; other names starting with a dot are kept.
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        Entry entry;
        entry.name = QFile::decodeName(n);
        switch (item->d_type) {
        case DT_REG:
            entry.type = S_IFREG;
            break;
        case DT_DIR:
            entry.type = S_IFDIR;
            break;
        case DT_LNK:
            entry.type = S_IFLNK;
            break;
        // Where the file system gives no type in the listing, the entry is stat'ed relative to the
        // folder without following a link; should that fail, the type stays 0.
        default: {
            struct stat info;
            if (::fstatat(folder.get(), n, &info, AT_SYMLINK_NOFOLLOW) == 0)
                entry.type = info.st_mode & S_IFMT;
        }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    if (ok)
        *ok = true;
    return entries;
}

} // namespace FolderHandles
