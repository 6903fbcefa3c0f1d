#include "app/startup_files.h"

#include "platform/atomic_file.h"
#include "platform/logging.h"
#include "platform/process_lock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace StartupFiles {
namespace {

bool isRealFolder(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One pass over the folder for both kinds of leftover: the page folder of
// a diary of decades holds tens of thousands of names, and the start pays
// for every listing of it.
int removeFolderLeftovers(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!isOldLeftover(name) && !AtomicFile::isLeftover(name))
            continue;
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
        else
            qCWarning(lcApp) << "cannot remove leftover" << entry->d_name << std::strerror(errno);
    }
    ::closedir(dir);
    return removed;
}

} // namespace

bool isOldLeftover(const QString &name)
{
    static const QRegularExpression pattern(u"^\\.(?:\\d{8}|temp)\\.[A-Za-z0-9]{6}$|^\\.PHData-[A-Za-z0-9]{6}$"_s);
    return pattern.match(name).hasMatch();
}

int removeLeftovers(const QString &dataRoot)
{
    if (dataRoot.isEmpty())
        return 0;
    int removed = 0;
    const QString data = dataRoot + u"/Data"_s;
    for (const QString &folder :
         {dataRoot, data, dataRoot + u"/Diary"_s, data + u"/Colorset"_s, data + u"/List"_s}) {
        if (!isRealFolder(folder))
            continue;
        removed += removeFolderLeftovers(folder);
    }
    if (removed > 0)
        qCInfo(lcApp) << "removed" << removed << "temporary files left by an interrupted write";
    return removed;
}

std::unique_ptr<ProcessLock> lockDataRoot(const QString &dataRoot)
{
    auto lock = std::make_unique<ProcessLock>(dataRoot + u'/' + QLatin1StringView(kDataRootLockName));
    switch (lock->state()) {
    case ProcessLock::State::Held:
        return lock;
    case ProcessLock::State::HeldElsewhere:
        qCWarning(lcApp) << "the diary is open in process" << lock->holder();
        return nullptr;
    case ProcessLock::State::Unavailable:
        break;
    }
    // The lock cannot be made at all (a read-only root): the start goes on
    // and every write reports its own failure.
    qCWarning(lcApp) << "cannot make the lock file in" << dataRoot << "error" << lock->error();
    return lock;
}

QString alreadyOpenNotice()
{
    return u"この日記はすでに開いています。開いている日記帳ウインドウを使ってください。"_s;
}

} // namespace StartupFiles
