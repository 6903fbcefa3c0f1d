/*
 * Keeps a single rules object for the whole run and routes the free functions to it, taking the
 * equinox option from the application at each call.
 */
#include "holidays/holidays_in_force.h"

#include "app/app.h"
#include "platform/shift_jis.h"

namespace {

QString fromShiftJis(QByteArrayView bytes)
{
    return SSjisToUtf8(bytes.toByteArray());
}

QStringView currentHSS()
{
    // Without an application object the default option is used, so lookups still work.
    if (App *a = app())
        return a->HSS;
    return kDefaultHSS;
}

} // namespace

HolidayRules &holidayRules()
{
    static HolidayRules rules;
    return rules;
}

QString PHCheck(const Date &date)
{
    return holidayRules().PHCheck(date, currentHSS());
}

QString headerHolidays(const Date &date)
{
    return holidayRules().headerHolidays(date, currentHSS());
}

RulesFileOutcome SyukuYomi(const QString &dataFolder)
{
    // The option is copied into the object first, so its one-argument lookups agree with these
    // free functions.
    holidayRules().setHSS(currentHSS().toString());
    return SyukuYomi(holidayRules(), dataFolder);
}

bool SyukuKaki(const QString &dataFolder, QString *error)
{
    return SyukuKaki(holidayRules(), dataFolder, error);
}

RulesFileOutcome OldSyukuHenkan(const QString &oldFile, const QString &dataFolder, QString *error)
{
    return OldSyukuHenkan(holidayRules(), oldFile, dataFolder, fromShiftJis, error);
}
