#include "platform/file_label.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>

int GetFileLabel(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QByteArray native = QFile::encodeName(path);
    char value[8];
    const ssize_t n = lgetxattr(native.constData(), fileLabelAttribute().constData(), value, sizeof value);
    if (n != 1 || value[0] < '0' || value[0] > '7')
        return 0;
    return value[0] - '0';
}

int SetFileLabel(const QString &path, int label)
{
    if (path.isEmpty() || label < 0 || label > 7)
        return 0;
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
