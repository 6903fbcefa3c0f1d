#pragma once

#include "platform/unique_fd.h"

#include <QString>
#include <QStringList>

// Folders reached from open handles, one level at a time, none of them
// through a symbolic link. A check of a path followed by a use of the same
// path can be fooled by a link planted between the two, or by one in any
// level above the last (lstat and O_NOFOLLOW look at the last level only);
// work done relative to a handle stays in the folder that handle was opened
// on, whatever is renamed or linked around it.
namespace FolderHandles {

// The folder `name` inside the open folder `parent`. Invalid (errno set)
// when it is missing, a link, or anything but a folder.
UniqueFd openChild(int parent, const QString &name);

// `top` itself, followed should it be a link (the home folder is the
// user's own to place), then each of `levels` below it by openChild.
UniqueFd openBelow(const QString &top, const QStringList &levels);

// Another handle on the folder `folder` stands for: an open of its own, so
// a lock held through `folder` is neither shared nor kept alive by it.
UniqueFd reopen(int folder);

} // namespace FolderHandles
