#pragma once

#include <QLoggingCategory>

// One logging category per subsystem. Every failure the user need not see
// (a cache not written, a leftover not removed, a damaged file kept aside)
// is logged under its subsystem's category, so nothing fails silently;
// QT_LOGGING_RULES turns them on or off one subsystem at a time.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcDiary)
Q_DECLARE_LOGGING_CATEGORY(lcMenus)
Q_DECLARE_LOGGING_CATEGORY(lcHolidays)
Q_DECLARE_LOGGING_CATEGORY(lcMonthCalendar)
Q_DECLARE_LOGGING_CATEGORY(lcContents)
Q_DECLARE_LOGGING_CATEGORY(lcFind)
Q_DECLARE_LOGGING_CATEGORY(lcYearCalendar)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcColours)
Q_DECLARE_LOGGING_CATEGORY(lcMaintenance)
