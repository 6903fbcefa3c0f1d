#include "app/app.h"

// Opens the year calendar. Until its window is part of the build, the
// start-up option and the header button that ask for it open nothing.
void App::Nenkan(bool fromMonthCalendar)
{
    Q_UNUSED(fromMonthCalendar);
}
