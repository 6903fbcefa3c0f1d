#include "app/data_folders.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace DataFolders {

namespace {

bool makeFolder(const QString &path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

// The levels from the home folder down to the data root.
const char16_t *const kRootLevels[] = {u"Library", u"Morrowleaf", u"Main"};

} // namespace

bool isRealFolder(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

bool entryExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

RootResult findOrCreateRoot(const QString &home)
{
    RootResult result;
    if (home.isEmpty())
        return result;

    // The levels above Main may be links the user set up on purpose (a
    // diary kept on another disk), so they are followed here; only the
    // folders inside the root are held to "no links".
    QString path = home;
    bool created = false;
    for (const char16_t *name : kRootLevels) {
        const QString level = QString::fromUtf16(name);
        path = QDir(path).filePath(level);
        QFileInfo info(path);
        if (!info.exists()) {
            if (entryExists(path) || !makeFolder(path))
                return result; // a dangling link, or nothing may be created here
            if (level != u"Library"_s)
                created = true;
            info.refresh();
        }
        if (!info.isDir())
            return result;
    }
    result.path = path;
    result.created = created;
    return result;
}

QString findRoot(const QString &home)
{
    if (home.isEmpty())
        return QString();
    QString path = home;
    for (const char16_t *name : kRootLevels) {
        path = QDir(path).filePath(QString::fromUtf16(name));
        if (!QFileInfo(path).isDir())
            return QString();
    }
    return path;
}

QString findOrCreateChild(const QString &root, const QString &name)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QString();
    const QString path = QDir(root).filePath(name);
    if (!entryExists(path) && !makeFolder(path))
        return QString();
    return isRealFolder(path) ? path : QString();
}

QString openDiaryFolderUnder(const QString &home)
{
    if (home.isEmpty())
        return QString();
    QString root = home;
    for (const char16_t *level : kRootLevels)
        root = QDir(root).filePath(QString::fromUtf16(level));
    const QString diary = QDir(root).filePath(u"Diary"_s);
    if (!isRealFolder(diary) || entryExists(QDir(QDir(root).filePath(u"Data"_s)).filePath(u"PassW"_s)))
        return QString();
    return diary;
}

} // namespace DataFolders
