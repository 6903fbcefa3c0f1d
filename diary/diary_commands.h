#pragma once

#include "menus/enable_rules.h"

#include <QString>

#include <functional>
#include <optional>

class QColor;
class QWidget;
class TextWindow;

// The diary window's menu commands: its handlers, bound by item name
// while the window is in front, and its enabling rule. Registered once,
// when the window is created.
void registerDiaryMenuHandlers(TextWindow *window);

// What the diary window's rule looks at, taken from the window. The first
// and last page and whether the page folder holds anything are kept
// between passes and taken afresh after a save or when the window comes
// to the front, so a pass does not list the page folder.
DiaryMenuState diaryMenuState(TextWindow *window);

// Seams for the dialogs the commands open, so tests can answer them.
namespace DiaryCommandDialogs {
// The text file to import; "" when cancelled.
using OpenFile = std::function<QString(QWidget *parent)>;
void setOpenFile(OpenFile chooser);
// The colour picked for the body text; nothing when cancelled.
using PickColour = std::function<std::optional<QColor>(QWidget *parent, const QColor &start)>;
void setPickColour(PickColour picker);
// Progress of the bulk check-mark commands: start(total), step(i), finish().
struct Progress
{
    std::function<void(int total)> start;
    std::function<void(int step)> step;
    std::function<void()> finish;
};
void setProgress(Progress progress);
} // namespace DiaryCommandDialogs
