#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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
