#pragma once

#include "platform/unique_fd.h"

#include <QString>

// Where the diary keeps its data: Library/Morrowleaf/Main under the home
// folder, holding Diary (one file per written day) and Data (everything
// else). Plain file-system work, no messages: the application object
// decides what the user is told.
namespace DataFolders {

struct RootResult
{
    QString path;         // the data root, "" when it could not be had
    bool created = false; // "Morrowleaf" or "Main" was created just now
};

// Finds the data root under `home`, creating each missing level with mode
// 0700. A level that exists but is not a folder (a symbolic link to one
// included), or that cannot be created, gives an empty path.
RootResult findOrCreateRoot(const QString &home);

// The data root under `home` as it stands: "" when a level is missing or is
// not a folder. Creates nothing.
QString findRoot(const QString &home);

// The data root under `home`, opened level by level from the home folder
// down, no level through a link. Invalid when it cannot be had.
UniqueFd openRoot(const QString &home);

// The folder `name` inside `root`, created (mode 0700) when missing. Gives
// "" when the root is not a folder, or when the child is a file, a symbolic
// link or cannot be created: the diary never writes through a link inside
// its data root.
QString findOrCreateChild(const QString &root, const QString &name);

// The page folder of an existing diary under `home` that has no start-up
// password, exactly as the start will name it; "" when there is none yet
// or a password guards it. Looks only, creates nothing: its names may be
// listed before the start has even made its application object.
QString openDiaryFolderUnder(const QString &home);

// True when `path` is a real folder (not a symbolic link to one).
bool isRealFolder(const QString &path);

// True when anything at all stands at `path`, a dangling link included.
bool entryExists(const QString &path);

} // namespace DataFolders
