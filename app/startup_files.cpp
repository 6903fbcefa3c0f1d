/*
 * Prepares the data root at start. It sweeps the leftovers of interrupted writes from each folder
 * the diary writes to, opening every folder through its parent's handle. It takes a
 * one-copy-per-root lock and checks for the migration note. It also supplies the two Japanese
 * notices a refused start shows.
 */
#include "app/startup_files.h"

#include "platform/atomic_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/process_lock.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace StartupFiles {

bool isOldLeftover(const QString &name)
{
    // Built once, and anchored at both ends. For example, ".temp.a1B2c3" matches, while
    // ".temp.a1B2c" (five characters) and "x.temp.a1B2c3" do not.
    static const QRegularExpression pattern(
        u"^\\.(?:\\d{8}|temp)\\.[A-Za-z0-9]{6}$|^\\.PHData-[A-Za-z0-9]{6}$"_s);
    return pattern.match(name).hasMatch();
}

int removeLeftovers(int root)
{
    if (root < 0)
        return 0;
    // Each folder is opened from the root's handle, level by level: a link
    // planted for Data (or any folder below) is never gone through, so
    // nothing outside the diary's own folders can be deleted.
    // Earlier versions' leftovers go in the same pass as the writer's own.
    const auto sweep = [](UniqueFd folder) {
        return AtomicFile::removeLeftovers(std::move(folder), isOldLeftover);
    };
    // If Data cannot be opened, its two subfolders and Data itself are skipped.
    const UniqueFd data = FolderHandles::openChild(root, u"Data"_s);
    // Each sweep takes ownership of its handle, so the root is passed as a fresh handle and the
    // caller's own stays open.
    int removed = sweep(FolderHandles::reopen(root));
    removed += sweep(FolderHandles::openChild(root, u"Diary"_s));
    if (data.valid()) {
        removed += sweep(FolderHandles::openChild(data.get(), u"Colorset"_s));
        removed += sweep(FolderHandles::openChild(data.get(), u"List"_s));
        removed += sweep(FolderHandles::reopen(data.get()));
    }
    if (removed > 0)
        qCInfo(lcApp) << "removed" << removed << "temporary files left by an interrupted write";
    return removed;
}

int removeLeftovers(const QString &dataRoot)
{
    if (dataRoot.isEmpty())
        return 0;
    // O_NOFOLLOW makes the open fail on a link, and the resulting -1 makes the int overload return
    // 0.
    const UniqueFd root(
        ::open(QFile::encodeName(dataRoot).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return removeLeftovers(root.get());
}

std::unique_ptr<ProcessLock> lockDataRoot(UniqueFd root)
{
    auto lock = std::make_unique<ProcessLock>(std::move(root), QByteArray(kDataRootLockName));
    switch (lock->state()) {
    case ProcessLock::State::Held:
        return lock;
    case ProcessLock::State::HeldElsewhere:
        qCWarning(lcApp) << "the diary is open in process" << lock->holder();
        return nullptr;
    case ProcessLock::State::Unavailable:
        break;
    }
    // The Unavailable case lands here and returns the lock without holding it. The caller must
    // check its state and refuse to open.
    qCWarning(lcApp) << "cannot lock the data root, error" << lock->error();
    return lock;
}

std::unique_ptr<ProcessLock> lockDataRoot(const QString &dataRoot)
{
    return lockDataRoot(UniqueFd(
        ::open(QFile::encodeName(dataRoot).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
}

bool migrationCutShort(int root)
{
    if (root < 0)
        return false;
    const UniqueFd data = FolderHandles::openChild(root, u"Data"_s);
    struct stat info;
    // AT_SYMLINK_NOFOLLOW together with S_ISREG means a link or a folder named like the note
    // counts as no note.
    return data.valid() && ::fstatat(data.get(), kMigrationNoteName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

QString alreadyOpenNotice()
{
    return u"この日記はすでに開いています。開いている日記帳ウインドウを使ってください。"_s;
}

QString cannotLockNotice()
{
    return u"データフォルダをロックできないため、日記を開けません。"_s;
}

} // namespace StartupFiles
