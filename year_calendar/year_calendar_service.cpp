#include "year_calendar/year_calendar_service.h"

#include "app/bring_forward.h"
#include "diary/diary.h"
#include "diary/the_diary.h"
#include "menus/menu_handlers.h"
#include "month_calendar/calendar_window.h"
#include "year_calendar/yearly.h"

using namespace Qt::StringLiterals;

void Nenkan(bool fromMonthCalendar)
{
    // The grid is read from disk; a page that cannot be saved stops here,
    // before a window opens on the old text (the diary has said why).
    if (!theDiary().saveShownPage().ok)
        return;
    Yearly *y = Yearly::instance();
    y->YToday = theDiary().shownDate();
    if (fromMonthCalendar) {
        if (const CalendarWindow *cal = CalendarWindow::existing(); cal && cal->Ctoday())
            y->YToday = *cal->Ctoday();
    } else if (CalendarWindow *month = CalendarWindow::existing(); month && !month->Ctoday()) {
        // A month calendar that was made but never shown a month is no
        // window the user opened: the year calendar does not leave it open.
        month->close();
    }
    if (!y->YearlyHyoji())
        return;
    bringForward(y);
}

void registerYearCalendarHandlers(MenuHandlerTable &handlers)
{
    handlers.add(u"MYCalendar"_s, [](int) {
        Nenkan(false);
        return false;
    });
}
