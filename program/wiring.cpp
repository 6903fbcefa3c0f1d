#include "program/wiring.h"

#include "app/app.h"
#include "contents/contents_follow.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "menus/app_commands.h"
#include "menus/menu.h"

void wireProgram()
{
    // The one menu bar exists, and the application answers its items,
    // before any window or start-up step can use them.
    Menu::instance();
    ApplicationAddMenuHandlers();
    App::setDiaryWindow([]() -> QWidget * { return textWindow(); });

    static bool followersRegistered = false;
    if (!followersRegistered) {
        followersRegistered = true;
        whenDiaryMade(&followDiaryChanges);
    }
}
