#include "year_calendar/year_calendar_service.h"

#include "app/app.h"
#include "diary/text_window.h"
#include "month_calendar/calendar_window.h"
#include "year_calendar/yearly.h"

namespace {
MonthCalendarOpener &opener()
{
    static MonthCalendarOpener hook;
    return hook;
}
MonthCalendarMonth &monthSource()
{
    static MonthCalendarMonth hook;
    return hook;
}
} // namespace

void setMonthCalendarHooks(MonthCalendarOpener open, MonthCalendarMonth month)
{
    opener() = std::move(open);
    monthSource() = std::move(month);
}

void openMonthCalendarOn(const Date &month)
{
    if (opener())
        opener()(month);
    else
        app()->Gekkan();
}

std::optional<Date> monthCalendarMonth()
{
    return monthSource() ? monthSource()() : std::nullopt;
}

void App::Nenkan(bool fromMonthCalendar)
{
    Yearly *y = Yearly::instance();
    y->YToday = textWindow()->Today();
    if (fromMonthCalendar) {
        if (const auto month = monthCalendarMonth())
            y->YToday = *month;
    } else if (CalendarWindow *month = CalendarWindow::existing(); month && !month->Ctoday()) {
        // A month calendar that was made but never shown a month is no
        // window the user opened: the year calendar does not leave it open.
        month->close();
    }
    y->YearlyHyoji();
    y->show();
    y->raise();
    y->activateWindow();
}
