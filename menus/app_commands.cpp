/*
 * Binds the general menu items and lists the open windows. windowList puts the menu's visible
 * front window first, then its visible recent windows, then every other visible top-level window
 * or dialog, each only once. closeFrontWindow closes the first entry, or the second when the first
 * is the statistics window.
 */
#include "menus/app_commands.h"

#include "app/ok_dialog.h"
#include "menus/menu.h"
#include "menus/menu_marks.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The statistics window floats over the window it describes; closing
// "the front window" while it is in front closes the one behind it.
const QString kStatisticsTitle = u"Infomation"_s;

bool aboutDiary()
{
    OKDialog::Close();
    okDialog()->ShowAbout();
    okDialog()->ShowModal();
    return false;
}

bool closeFrontWindow()
{
    const QList<QWidget *> windows = windowList();
    if (windows.isEmpty())
        return false;
    QWidget *target = windows.first();
    // With the statistics window alone on screen, nothing is closed.
    if (target->windowTitle() == kStatisticsTitle) {
        if (windows.size() < 2)
            return false;
        target = windows.at(1);
    }
    target->close();
    return false;
}

} // namespace

QList<QWidget *> windowList()
{
    QList<QWidget *> out;
    QWidget *front = Menu::instance()->frontWindow();
    if (front && front->isVisible())
        out.append(front);
    // The front window is skipped here because it is already first in the list.
    for (QWidget *w : Menu::instance()->recentWindows()) {
        if (w && w != front && w->isVisible() && w->isWindow())
            out.append(w);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The contains check drops windows already added from the menu's own lists.
        if (!out.contains(w) && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            out.append(w);
    }
    return out;
}

void registerGeneralHandlers(MenuHandlerTable &handlers)
{
    handlers.add(u"aboutDiary"_s, [](int) { return aboutDiary(); });
    handlers.add(u"MClose"_s, [](int) { return closeFrontWindow(); });
    handlers.add(u"EditCut"_s, [](int) {
        pasteMenuCheck();
        return false;
    });
}
