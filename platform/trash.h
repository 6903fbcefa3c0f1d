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
