#pragma once

#include "platform/date.h"

// Opens the month calendar on the month of the date (or brings it up again
// showing that month), as a month header of the year calendar asks.
void openMonthCalendarOn(const Date &month);
