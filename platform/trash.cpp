#include "platform/trash.h"

#include "platform/atomic_file.h"
#include "platform/unique_fd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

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
    const QString trash = homeTrash();
    if (folder < 0 || name.isEmpty() || name.contains(u'/') || !ensureFolder(trash + u"/files"_s) ||
        !ensureFolder(trash + u"/info"_s))
        return false;
    const UniqueFd files(
        ::open(QFile::encodeName(trash + u"/files"_s).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd info(
        ::open(QFile::encodeName(trash + u"/info"_s).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (files.get() < 0 || info.get() < 0)
        return false;
    const QByteArray from = QFile::encodeName(name);
    const QByteArray record =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(shownPath, "/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(u"yyyy-MM-ddThh:mm:ss"_s).toLatin1() + "\n";
    for (int n = 1; n <= 1000; ++n) {
        const QByteArray entry = n == 1 ? from : from + '.' + QByteArray::number(n);
        const QByteArray infoName = entry + ".trashinfo";
        // The record's name is taken first, with O_EXCL, as the trash
        // layout asks; then the record is written in full over it.
        const int taken = ::openat(info.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (taken < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        ::close(taken);
        AtomicFile::Options options;
        options.mode = 0600;
        if (!AtomicFile::writeAt(info.get(), infoName, record, options).ok) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            return false;
        }
        if (::renameat2(folder, from.constData(), files.get(), entry.constData(), RENAME_NOREPLACE) == 0)
            return true;
        const int error = errno;
        ::unlinkat(info.get(), infoName.constData(), 0);
        if (error != EEXIST)
            return false;
    }
    return false;
}
