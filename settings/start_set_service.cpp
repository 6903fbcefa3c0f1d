/*
 * Registers the handler for the settings menu command and runs it: any open settings window is
 * closed first, so a fresh window is then created, raised and given focus.
 */
#include "settings/start_set_service.h"

#include "menus/menu_handlers.h"
#include "settings/start_set.h"

using namespace Qt::StringLiterals;

void showStartSet()
{
    StartSet *window = StartSet::instance();
    window->raise();
    window->activateWindow();
}

void closeStartSet()
{
    if (StartSet *window = StartSet::existing())
        window->close();
}

void registerSettingsHandlers(MenuHandlerTable &handlers)
{
    handlers.add(u"MStartSet"_s, [](int) {
        closeStartSet();
        showStartSet();
        return false;
    });
}
