#pragma once

class MenuHandlerTable;

// Opens the year calendar on the diary's year, or, when asked from the
// month calendar, on the year of the month that calendar shows.
void Nenkan(bool fromMonthCalendar);

// The application's 年間カレンダー item.
void registerYearCalendarHandlers(MenuHandlerTable &handlers);
