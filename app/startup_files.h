#pragma once

#include <QString>

#include <memory>

class ProcessLock;

// What the start does to the data root before it reads anything.
namespace StartupFiles {

// Removes what a write cut short by a kill or a power cut leaves behind:
// the atomic writer's temporary files and those of older versions
// (".YYYYMMDD.XXXXXX" page copies, ".temp.XXXXXX", ".PHData-XXXXXX"), in
// the folders the diary writes to. Only regular files matching those
// patterns go; links and folders stay. Returns how many were removed.
int removeLeftovers(const QString &dataRoot);

// Is `name` a temporary file of an older version's page or rules writer?
bool isOldLeftover(const QString &name);

// One running copy per data root: a lock file in the root, held for the
// life of the returned object and let go when the process ends, however
// it ends. Null when another running copy holds it; a lock that cannot be
// made at all (a read-only root) is returned unlocked and the start goes on.
std::unique_ptr<ProcessLock> lockDataRoot(const QString &dataRoot);
// The lock's file name in the data root; a backup leaves it behind, or a
// restored copy would look open.
inline constexpr char kDataRootLockName[] = ".morrowleaf.lock";

// What a second copy says before it quits, touching nothing.
QString alreadyOpenNotice();

} // namespace StartupFiles
