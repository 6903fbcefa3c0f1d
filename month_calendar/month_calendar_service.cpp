#include "month_calendar/month_calendar_service.h"

#include "app/bring_forward.h"
#include "diary/diary.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "menus/menu.h"
#include "month_calendar/calendar_window.h"

using namespace Qt::StringLiterals;

namespace {

std::function<void()> s_openYearCalendar;

void showCalendar(CalendarWindow *cal)
{
    cal->SetColors();
    if (!cal->CLhyoji())
        return;
    bringForward(cal);
}

// The calendar marks written days from the files on disk; a page that
// cannot be saved stops the command before a window opens on the old text
// (the diary has said why).
bool savedFirst()
{
    return theDiary().saveShownPage().ok;
}

} // namespace

void Gekkan()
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

void setYearCalendarOpener(std::function<void()> open)
{
    s_openYearCalendar = std::move(open);
}

void openYearCalendarFromMonthCalendar()
{
    if (s_openYearCalendar)
        s_openYearCalendar();
}

void registerMonthCalendarHandlers(MenuHandlerTable &handlers)
{
    handlers.add(u"MCalendar"_s, [](int) {
        Gekkan();
        return false;
    });
}
