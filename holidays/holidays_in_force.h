#pragma once

#include "holidays/holiday_rules.h"
#include "holidays/holiday_rules_file.h"

// The holiday rules in force for the whole run (the diary window's two rule
// tables). Start with the built-in rows; the start-up replaces them with the
// user's rules file before the first header or calendar is drawn.
HolidayRules &holidayRules();

// The names of the date's holidays under the rules in force and the
// application's equinox option, read afresh at every call.
QString PHCheck(const Date &date);

// What the date header's holiday label shows for the date (its holidays, or
// "振替休日" on a Monday after a holiday Sunday).
QString headerHolidays(const Date &date);

// Start-up: reads the user's rules file of the data folder into the rules in
// force (a missing, damaged or unreadable file keeps them) and takes the
// equinox option from the application.
RulesFileOutcome SyukuYomi(const QString &dataFolder);

// Writes the rules in force to the rules file of the data folder.
bool SyukuKaki(const QString &dataFolder, QString *error = nullptr);

// First-start migration: takes the predecessor's rules file (Shift-JIS
// strings) into the rules in force and writes "PHData" from them. A missing
// or damaged file changes nothing.
RulesFileOutcome OldSyukuHenkan(const QString &oldFile, const QString &dataFolder, QString *error = nullptr);
