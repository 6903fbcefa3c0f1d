#pragma once

#include "platform/date.h"

#include <functional>

class MenuHandlerTable;

// Opens the month calendar or brings it up again: on the diary's month when
// the diary window is in front, else on the month shown last.
void Gekkan();

// Opens the month calendar on the month of the date (or brings it up again
// showing that month), as a month header of the year calendar asks.
void openMonthCalendarOn(const Date &month);

// The month calendar's own 年間カレンダー item opens the year calendar on the
// calendar's year. The year calendar lives in a folder above this one, so
// the program hands the opener in at start.
void setYearCalendarOpener(std::function<void()> open);
void openYearCalendarFromMonthCalendar();

// The application's 月間カレンダー item.
void registerMonthCalendarHandlers(MenuHandlerTable &handlers);
