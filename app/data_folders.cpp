#include "app/data_folders.h"

#include "platform/folder_handles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace DataFolders {

namespace {

bool makeFolder(const QString &path)
{
    return FolderHandles::makeFolderBelowRoot(path, 0700) == 0;
}

// The levels from the home folder down to the data root.
const char16_t *const kRootLevels[] = {u"Library", u"Morrowleaf", u"Main"};

} // namespace

bool isRealFolder(const QString &path)
{
    struct stat st;
    if (FolderHandles::statBelowRoot(path, &st) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

bool entryExists(const QString &path)
{
    struct stat st;
    return FolderHandles::statBelowRoot(path, &st) == 0;
}

RootResult findOrCreateRoot(const QString &home)
{
    RootResult result;
    if (home.isEmpty())
        return result;

    // The home folder may be a link (the user's own to place); from there
    // down each level is opened from the one above and never through a
    // link, so the root found is the root every later walk from the home
    // folder reaches.
    UniqueFd folder = FolderHandles::openBelow(home, {});
    QString path = home;
    bool created = false;
    for (const char16_t *name : kRootLevels) {
        if (!folder.valid())
            return result;
        const QString level = QString::fromUtf16(name);
        path = QDir(path).filePath(level);
        UniqueFd next = FolderHandles::openChild(folder.get(), level);
        if (!next.valid() && errno == ENOENT) {
            if (::mkdirat(folder.get(), QFile::encodeName(level).constData(), 0700) != 0)
                return result; // nothing may be created here
            if (level != u"Library"_s)
                created = true;
            next = FolderHandles::openChild(folder.get(), level);
        }
        folder = std::move(next);
    }
    if (!folder.valid())
        return result;
    result.path = path;
    result.created = created;
    return result;
}

UniqueFd openRoot(const QString &home)
{
    if (home.isEmpty())
        return UniqueFd();
    QStringList levels;
    for (const char16_t *name : kRootLevels)
        levels << QString::fromUtf16(name);
    return FolderHandles::openBelow(home, levels);
}

QString findRoot(const QString &home)
{
    if (!openRoot(home).valid())
        return QString();
    QString path = home;
    for (const char16_t *name : kRootLevels)
        path = QDir(path).filePath(QString::fromUtf16(name));
    return path;
}

QString findOrCreateChild(const QString &root, const QString &name)
{
    struct stat st;
    if (root.isEmpty() || (FolderHandles::isBelowRoot(root) ? FolderHandles::statBelowRoot(root, &st) != 0
                                                            : !QFileInfo(root).isDir()))
        return QString();
    const QString path = QDir(root).filePath(name);
    if (!entryExists(path) && !makeFolder(path))
        return QString();
    return isRealFolder(path) ? path : QString();
}

QString openDiaryFolderUnder(const QString &home)
{
    const UniqueFd root = openRoot(home);
    if (!root.valid() || !FolderHandles::openChild(root.get(), u"Diary"_s).valid())
        return QString();
    // A password guards the diary; and a Data that is no folder of its own
    // stops the start, which then lists nothing either.
    struct stat st;
    if (::fstatat(root.get(), "Data", &st, AT_SYMLINK_NOFOLLOW) == 0) {
        const UniqueFd data = FolderHandles::openChild(root.get(), u"Data"_s);
        if (!data.valid() || ::fstatat(data.get(), "PassW", &st, AT_SYMLINK_NOFOLLOW) == 0)
            return QString();
    }
    QString diary = home;
    for (const char16_t *level : kRootLevels)
        diary = QDir(diary).filePath(QString::fromUtf16(level));
    return QDir(diary).filePath(u"Diary"_s);
}

} // namespace DataFolders
