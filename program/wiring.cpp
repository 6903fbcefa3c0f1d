#include "program/wiring.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "colours/colour_set_service.h"
#include "colours/palette_service.h"
#include "contents/contents_follow.h"
#include "contents/contents_service.h"
#include "diary/diary_commands.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "diary/window_links.h"
#include "find/find_service.h"
#include "holidays/holidays_in_force.h"
#include "maintenance/maintenance_commands.h"
#include "maintenance/migration_flow.h"
#include "maintenance/pass_dialog_service.h"
#include "menus/app_commands.h"
#include "menus/menu.h"
#include "menus/menu_marks.h"
#include "month_calendar/month_calendar_service.h"
#include "settings/start_set_service.h"
#include "year_calendar/year_calendar_service.h"

#include <QApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The start-up steps of the folders above the application object, in the
// order App::Open runs them.
App::StartupSteps startupSteps()
{
    App::StartupSteps steps;
    // One item per installed family that writes Japanese: the family list
    // costs a scan of the font database, which the window's first font
    // needs anyway, so the items are made once the window is up (and
    // before any menu opens), with the check on the font the window took.
    steps.menusBeforePrefs = [] { menu()->fillBeforeOpen([] { makeFontMenu(); }); };
    steps.firstStart = &fromFennelToMorrow;
    // Items 5 to 8 of the style menu show the style they stand for.
    steps.menuStyles = &applyStartupMenuStyles;
    steps.checkDiaryFolder = [](const QString &diary, const QString &data) {
        if (PageStore(diary, data).diaryUnreadable())
            OKDialog::notice(
                u"日記フォルダ（Diary）を読み込めません。ページを表示できず、保存もできません。"_s);
    };
    steps.password = &runStartupPassDialog;
    steps.diaryReadable = [] { theDiary().store().listAhead(); };
    steps.holidayRules = [](const QString &data) { SyukuYomi(data); };
    steps.listedMenus = [] {
        // Two items per written month: a long diary's hundreds wait until
        // its window is up, and are there before any menu opens.
        menu()->fillBeforeOpen(&MakeMokuTuki);
        MakeColorSet();
    };
    steps.afterShown = [] { menu()->runPendingFills(); };
    steps.diaryWindow = []() -> QWidget * { return textWindow(); };
    steps.monthCalendar = &Gekkan;
    steps.yearCalendar = [] { Nenkan(false); };
    steps.contents = &Mokuji;
    steps.colourPalette = &showColourPalette;
    return steps;
}

DiaryWindowLinks diaryLinks()
{
    DiaryWindowLinks links;
    links.monthCalendar = &Gekkan;
    links.yearCalendar = [] { Nenkan(false); };
    links.contents = &Mokuji;
    links.contentsTree = &HMokuji;
    links.findDialog = &showFindDialog;
    links.findNext = &FindWordThisPage;
    links.menuHandlers = {&registerFindHandlers, &registerPaletteHandlers};
    return links;
}

// Every item of the application, bound by the subsystem it belongs to.
void registerApplicationHandlers(MenuHandlerTable &handlers)
{
    registerGeneralHandlers(handlers);
    registerContentsHandlers(handlers);
    registerMonthCalendarHandlers(handlers);
    registerYearCalendarHandlers(handlers);
    registerColourSetHandlers(handlers);
    registerMaintenanceHandlers(handlers);
    registerSettingsHandlers(handlers);
}

} // namespace

void wireProgram()
{
    // The one menu bar exists, and the application answers its items,
    // before any window or start-up step can use them.
    Menu::instance();
    registerApplicationHandlers(menu()->appHandlers());
    // Quitting from the menu is closing the diary window, as from the window
    // manager: the diary stores what the other windows hold open (the
    // palette's place) before anything else closes, and a page that cannot
    // be saved keeps every window open.
    menu()->setQuitAction([] {
        if (TextWindow::exists())
            textWindow()->close();
        else
            QApplication::closeAllWindows();
    });
    App::setStartupSteps(startupSteps());
    setDiaryWindowLinks(diaryLinks());
    setYearCalendarOpener([] { Nenkan(true); });
    // The palette's place is stored with the diary window's at every way out.
    static QPointer<App> s_connected;
    if (App *a = app(); a && a != s_connected) {
        s_connected = a;
        QObject::connect(a, &App::savingForQuit, a, &storeColourPalettePosition);
    }

    static bool followersRegistered = false;
    if (!followersRegistered) {
        followersRegistered = true;
        whenDiaryMade(&followDiaryChanges);
    }
}
