#include "platform/folder_handles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

namespace FolderHandles {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

UniqueFd openChild(int parent, const QString &name)
{
    if (parent < 0 || name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
        errno = EINVAL;
        return UniqueFd();
    }
    int fd;
    do
        fd = ::openat(parent, QFile::encodeName(name).constData(), kFolderFlags);
    while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

UniqueFd openBelow(const QString &top, const QStringList &levels)
{
    if (top.isEmpty()) {
        errno = ENOENT;
        return UniqueFd();
    }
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

} // namespace FolderHandles
