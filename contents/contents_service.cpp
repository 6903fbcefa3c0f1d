#include "app/app.h"
#include "platform/date.h"

// The contents windows and the year/month submenus. Until the contents
// windows are part of the build, opening one does nothing, and the
// submenus hold no year or month items.

void App::Mokuji()
{
}

void App::HMokuji()
{
}

void App::MakeMokuTuki()
{
    MCount = 0;
}

void App::MarkMokuji()
{
}

void App::HanniMokuji(const Date &, const Date &)
{
}
