#pragma once

#include "platform/unique_fd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <vector>

// Folders reached from open handles, one level at a time, none of them
// through a symbolic link. A check of a path followed by a use of the same
// path can be fooled by a link planted between the two, or by one in any
// level above the last (lstat and O_NOFOLLOW look at the last level only);
// work done relative to a handle stays in the folder that handle was opened
// on, whatever is renamed or linked around it.
namespace FolderHandles {

// The folder `name` inside the open folder `parent`. Invalid (errno set)
// when it is missing, a link, or anything but a folder.
UniqueFd openChild(int parent, const QString &name);

// `top` itself, followed should it be a link (the home folder is the
// user's own to place), then each of `levels` below it by openChild.
UniqueFd openBelow(const QString &top, const QStringList &levels);

// Another handle on the folder `folder` stands for: an open of its own, so
// a lock held through `folder` is neither shared nor kept alive by it.
UniqueFd reopen(int folder);

// ---- The data root ----
//
// The start registers the root it accepted and locked, with the path the
// rest of the program builds its paths from. From then on every function
// below takes a path inside that root as a walk from the root's handle:
// each level opened from the one above without following a link, and the
// last name used relative to the folder so reached. A link or anything but
// a folder met on the way makes the call fail (errno ELOOP or ENOTDIR), so
// a link planted for Data, Diary or any folder below, while the program
// runs, leads nowhere. A path outside the root (an export target the user
// chose), or any path while no root is registered, is used as a path, as
// plain system calls would.

// Registers `folder` (a handle of the program's own) as the data root at
// `path`; clearDataRoot() forgets it (at quit).
void setDataRoot(UniqueFd folder, const QString &path);
void clearDataRoot();
// The registered root's path, "" when none.
QString dataRootPath();
// `path` is the registered root or lies inside it.
bool isBelowRoot(const QString &path);

// The folder holding the entry `path` names, and that entry's name in it.
// The folders right below the root (Diary, Data) are opened once and kept,
// each use checking that the name still stands for that very folder: a
// page turn costs no walk of its own.
struct Parent
{
    bool belowRoot = false; // false: the path lies outside; nothing was opened
    QByteArray name;        // the last level, encoded for the system
    // Below the root: the walked folder; -1 (errno set) when the walk failed.
    int fd() const { return own.valid() ? own.get() : borrowed; }
    bool valid() const { return fd() >= 0; }
    // A handle of the caller's own on the folder.
    UniqueFd take();

    UniqueFd own;
    int borrowed = -1;
    std::shared_ptr<const void> keep; // keeps `borrowed` open
};
Parent folderOf(const QString &path);

// open(2) of the entry itself, never through a link: O_NOFOLLOW and
// O_CLOEXEC are added to `flags`. Invalid with errno set on failure.
UniqueFd openFileBelowRoot(const QString &path, int flags);
// lstat(2) of the entry: 0, or -1 with errno set.
int statBelowRoot(const QString &path, struct stat *info);
// unlink(2), mkdir(2), rename(2): 0, or -1 with errno set. A rename
// between a path inside the root and one outside it is refused (EXDEV).
int removeBelowRoot(const QString &path);
int makeFolderBelowRoot(const QString &path, mode_t mode);
int renameBelowRoot(const QString &from, const QString &to);
// A handle on the folder `path` itself, for listing (fdopendir on a dup of
// it) or for work relative to it. Outside the root the path's last level
// is followed as opendir(3) would, unless `refuseLink`.
UniqueFd listBelowRoot(const QString &path, bool refuseLink = false);

// One item of a listed folder.
struct Entry
{
    QString name;
    mode_t type = 0; // S_IFREG, S_IFDIR, S_IFLNK, … (of the entry itself)
};
// The items of the folder `path` (without "." and ".."), in listing order,
// at most `limit` of them. `ok` (when given) is false when the folder could
// not be opened.
std::vector<Entry> entriesBelowRoot(const QString &path, bool *ok = nullptr, std::size_t limit = SIZE_MAX);

} // namespace FolderHandles
