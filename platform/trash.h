#pragma once

#include <QString>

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
bool moveToTrash(int folder, const QString &name, const QString &shownPath);
