/*
 * Gives each category the header declares its definition and the name that QT_LOGGING_RULES
 * matches; all names share one prefix, so a single wildcard rule reaches every subsystem.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "morrowleaf.platform")
Q_LOGGING_CATEGORY(lcApp, "morrowleaf.app")
Q_LOGGING_CATEGORY(lcDiary, "morrowleaf.diary")
Q_LOGGING_CATEGORY(lcMenus, "morrowleaf.menus")
Q_LOGGING_CATEGORY(lcHolidays, "morrowleaf.holidays")
Q_LOGGING_CATEGORY(lcMonthCalendar, "morrowleaf.monthcalendar")
Q_LOGGING_CATEGORY(lcContents, "morrowleaf.contents")
Q_LOGGING_CATEGORY(lcFind, "morrowleaf.find")
Q_LOGGING_CATEGORY(lcYearCalendar, "morrowleaf.yearcalendar")
Q_LOGGING_CATEGORY(lcSettings, "morrowleaf.settings")
Q_LOGGING_CATEGORY(lcColours, "morrowleaf.colours")
Q_LOGGING_CATEGORY(lcMaintenance, "morrowleaf.maintenance")
