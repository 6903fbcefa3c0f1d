#include "platform/file_label.h"

#include "platform/folder_handles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

int labelOfValue(ssize_t n, const char *value)
{
    if (n != 1 || value[0] < '0' || value[0] > '7')
        return 0;
    return value[0] - '0';
}

// An entry inside the data root is opened from the walked folder, never
// through a link (a link gives ELOOP, which the callers know as EPERM):
// extended attributes are then read and set on the open file.
UniqueFd openLabelled(const QString &path)
{
    UniqueFd fd = FolderHandles::openFileBelowRoot(path, O_RDONLY | O_NONBLOCK);
    if (!fd.valid() && errno == ELOOP)
        errno = EPERM;
    return fd;
}

} // namespace

int fileLabelOf(int fd)
{
    char value[8];
    return labelOfValue(::fgetxattr(fd, fileLabelAttribute().constData(), value, sizeof value), value);
}

int setFileLabelOf(int fd, int label)
{
    if (label < 0 || label > 7)
        return 0;
    if (label == 0) {
        if (::fremovexattr(fd, fileLabelAttribute().constData()) == 0 || errno == ENODATA)
            return 0;
        return errno;
    }
    const char digit = char('0' + label);
    if (::fsetxattr(fd, fileLabelAttribute().constData(), &digit, 1, 0) != 0)
        return errno;
    return 0;
}

int GetFileLabel(const QString &path)
{
    if (path.isEmpty())
        return 0;
    if (FolderHandles::isBelowRoot(path)) {
        const UniqueFd fd = openLabelled(path);
        return fd.valid() ? fileLabelOf(fd.get()) : 0;
    }
    const QByteArray native = QFile::encodeName(path);
    char value[8];
    return labelOfValue(lgetxattr(native.constData(), fileLabelAttribute().constData(), value, sizeof value),
                        value);
}

int SetFileLabel(const QString &path, int label)
{
    if (path.isEmpty() || label < 0 || label > 7)
        return 0;
    if (FolderHandles::isBelowRoot(path)) {
        const UniqueFd fd = openLabelled(path);
        return fd.valid() ? setFileLabelOf(fd.get(), label) : errno;
    }
    const QByteArray native = QFile::encodeName(path);
    // The entry must be there before anything is written; lremovexattr on a
    // missing file would otherwise be indistinguishable from "no label yet".
    struct stat info;
    if (lstat(native.constData(), &info) != 0)
        return errno;
    if (S_ISLNK(info.st_mode))
        return EPERM;
    if (label == 0) {
        if (lremovexattr(native.constData(), fileLabelAttribute().constData()) == 0 || errno == ENODATA)
            return 0;
        return errno;
    }
    const char digit = char('0' + label);
    if (lsetxattr(native.constData(), fileLabelAttribute().constData(), &digit, 1, 0) != 0)
        return errno;
    return 0;
}
