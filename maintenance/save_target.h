#pragma once

#include <QString>

#include <functional>

// The save dialog that names an export file or a backup folder. Tests
// preset the answer through the hook; an empty answer is a cancel.
using SaveTargetHook = std::function<QString(const QString &defaultName)>;
void setSaveTargetHook(SaveTargetHook hook);

// The chosen path, "" when cancelled. Starts in the home folder.
QString chooseSaveTarget(const QString &defaultName);
