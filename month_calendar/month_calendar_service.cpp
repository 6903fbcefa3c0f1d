#include "app/app.h"

// Opens the month calendar. The calendar window is not part of this build
// yet; until it is, the start-up option and the header button that ask for
// it open nothing.
void App::Gekkan()
{
}
