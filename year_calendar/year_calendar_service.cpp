#include "app/app.h"
#include "diary/diary.h"
#include "diary/the_diary.h"
#include "month_calendar/calendar_window.h"
#include "year_calendar/yearly.h"

// Opens the year calendar on the diary's year, or, when asked from the
// month calendar, on the year of the month that calendar shows.
void App::Nenkan(bool fromMonthCalendar)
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
    y->show();
    y->raise();
    y->activateWindow();
}
