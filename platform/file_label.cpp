#include "platform/file_label.h"

#include "platform/atomic_file.h"
#include "platform/folder_handles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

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

// Does the file's attribute already say `label` (0: no attribute at all)?
bool holdsLabel(int fd, int label)
{
    char value[8];
    const ssize_t n = ::fgetxattr(fd, fileLabelAttribute().constData(), value, sizeof value);
    if (label == 0)
        return n < 0 && errno == ENODATA;
    return n == 1 && value[0] == char('0' + label);
}

// A file with more than one link shares its inode, and so its label, with
// every other name it has, and such a name may lie outside the diary. The
// label is not set on that shared file: the file is written afresh, byte
// for byte, through the atomic writer with the new label, which puts a
// file of its own under this name and leaves the other names' file as it
// was. 0, or the errno of the failure.
int relabelOwnCopy(const QString &path, int fd, int label)
{
    AtomicFile::Options options;
    options.label = label;
    AtomicFile::Stream copy(path, options);
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            copy.cancel();
            return error;
        }
        if (n == 0)
            break;
        if (!copy.append(buffer, n))
            return EIO;
        at += n;
    }
    const AtomicFile::Result result = copy.commit();
    if (!result)
        return EIO;
    return result.labelLost ? ENOTSUP : 0;
}

// Sets the label of the file open as `fd` under `path`: in place, or on a
// copy of its own when the file has other names.
int setLabelOfEntry(const QString &path, int fd, int label)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return errno;
    if (S_ISREG(info.st_mode) && info.st_nlink > 1) {
        if (holdsLabel(fd, label))
            return 0;
        return relabelOwnCopy(path, fd, label);
    }
    return setFileLabelOf(fd, label);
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
        return fd.valid() ? setLabelOfEntry(path, fd.get(), label) : errno;
    }
    const QByteArray native = QFile::encodeName(path);
    // The entry must be there before anything is written; lremovexattr on a
    // missing file would otherwise be indistinguishable from "no label yet".
    struct stat info;
    if (lstat(native.constData(), &info) != 0)
        return errno;
    if (S_ISLNK(info.st_mode))
        return EPERM;
    if (S_ISREG(info.st_mode) && info.st_nlink > 1) {
        const UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        return fd.valid() ? setLabelOfEntry(path, fd.get(), label) : errno;
    }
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
