#pragma once

#include "platform/date.h"

#include <functional>
#include <optional>

// What the year calendar needs of the month calendar, set by the month
// calendar when it is built in: show a month in front, and the month it
// shows (nothing while it shows none or does not exist).
using MonthCalendarOpener = std::function<void(const Date &month)>;
using MonthCalendarMonth = std::function<std::optional<Date>()>;
void setMonthCalendarHooks(MonthCalendarOpener opener, MonthCalendarMonth month);
void openMonthCalendarOn(const Date &month);
std::optional<Date> monthCalendarMonth();
