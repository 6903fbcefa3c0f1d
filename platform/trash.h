#pragma once

#include "platform/calls_guard.h"
#include "platform/unique_fd.h"

#include <QString>

#include <functional>

// Moves a file or folder to the desktop's trash. False when it could not
// be moved; the item then stays where it was.
//
// QFile::moveToTrash gives up on the home trash when ~/.local/share does
// not exist yet, and then drops the item into "files" under the current
// folder. The home trash is therefore made first (mode 0700, as the
// freedesktop trash layout wants it).
bool moveToTrash(const QString &path);

// The same for the entry `name` of a folder the caller holds open: the
// item is renamed into the trash from that handle, so no path to it is
// resolved again. `shownPath` is the item's path, as the trash's record of
// where it came from. An entry already of that name in the trash is never
// replaced: a free name ("name.2", …) is taken, as the trash layout asks.
//
// An item on another file system than the home trash cannot be renamed
// there; it goes to the trash at the top of its own file system instead:
// "$top/.Trash/$uid" when "$top/.Trash" is a real folder with the sticky
// bit, else "$top/.Trash-$uid", each made 0700 when missing and used only
// when it is a folder of this user's, never through a link.
bool moveToTrash(int folder, const QString &name, const QString &shownPath);

namespace Trash {

// The steps that meet the file system's edges, replaceable by tests: a
// test cannot count on a second file system to move between.
struct Calls
{
    // renameat2(…, RENAME_NOREPLACE).
    std::function<int(int fromFolder, const char *from, int toFolder, const char *to)> rename;
    // The top folder of the mount `folder` lies on.
    std::function<UniqueFd(int folder)> topOfMount;
};
Calls &calls();

using CallsGuard = CallsGuardOf<Calls, &calls>;

} // namespace Trash
