#pragma once

#include "platform/unique_fd.h"

#include <QString>

#include <memory>

class ProcessLock;

// What the start does to the data root before it reads anything.
namespace StartupFiles {

// Removes what a write cut short by a kill or a power cut leaves behind:
// the atomic writer's temporary files and those of older versions
// (".YYYYMMDD.XXXXXX" page copies, ".temp.XXXXXX", ".PHData-XXXXXX"), in
// the folders the diary writes to, each reached from the open data root
// `root` without following a link. Only regular files matching those
// patterns go; links and folders stay. Returns how many were removed.
int removeLeftovers(int root);
// The same for the data root at `dataRoot` (its last level not a link).
int removeLeftovers(const QString &dataRoot);

// Is `name` a temporary file of an older version's page or rules writer?
bool isOldLeftover(const QString &name);

// One running copy per data root: the open root `root` is locked itself,
// for the life of the returned object, and let go when the process ends,
// however it ends; nothing removed, replaced or linked inside the root can
// free it. Null when another running copy holds it; a lock that cannot be
// taken at all is returned unlocked, and then the diary must not open.
std::unique_ptr<ProcessLock> lockDataRoot(UniqueFd root);
// The same for the data root at `dataRoot` (its last level not a link).
std::unique_ptr<ProcessLock> lockDataRoot(const QString &dataRoot);
// The name of the lock's note in the data root (the holder's process
// number); a backup leaves it behind.
inline constexpr char kDataRootLockName[] = ".morrowleaf.lock";

// The note the migration from the predecessor keeps in Data from its first
// write until it returns to the start: found at a start, the migration was
// cut short (a quit, a crash), and this start is still the first one.
inline constexpr char kMigrationNoteName[] = "Ikou";
// Is the note there, in Data of the open data root `root`? Only a regular
// file counts; a link of that name is never followed.
bool migrationCutShort(int root);

// What a second copy says before it quits, touching nothing.
QString alreadyOpenNotice();
// What a copy says that cannot take the lock at all (a file system without
// locks): it cannot know that it runs alone, so it opens nothing.
QString cannotLockNotice();

} // namespace StartupFiles
