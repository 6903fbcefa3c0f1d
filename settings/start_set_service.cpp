#include "settings/start_set_service.h"

#include "settings/start_set.h"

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
