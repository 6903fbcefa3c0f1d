#include "month_calendar/month_calendar_service.h"

#include "app/app.h"
#include "diary/diary.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "menus/menu.h"
#include "month_calendar/calendar_window.h"

namespace {

void showCalendar(CalendarWindow *cal)
{
    cal->SetColors();
    if (!cal->CLhyoji())
        return;
    cal->show();
    cal->raise();
    cal->activateWindow();
}

// The calendar marks written days from the files on disk; a page that
// cannot be saved stops the command before a window opens on the old text
// (the diary has said why).
bool savedFirst()
{
    return theDiary().saveShownPage().ok;
}

} // namespace

// Opens the month calendar or brings it up again: on the diary's month when
// the diary window is in front, else on the month shown last.
void App::Gekkan()
{
    if (!savedFirst())
        return;
    QWidget *front = Menu::instance()->frontWindow();
    CalendarWindow *cal = Calendar();
    if (!cal->Ctoday())
        cal->setCtoday(Clock::today());
    if (front && TextWindow::exists() && front == textWindow())
        cal->setCtoday(theDiary().shownDate());
    showCalendar(cal);
}

void openMonthCalendarOn(const Date &month)
{
    if (!savedFirst())
        return;
    CalendarWindow *cal = Calendar();
    cal->setCtoday(month);
    showCalendar(cal);
}
