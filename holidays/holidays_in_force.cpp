#include "holidays/holidays_in_force.h"

#include "app/app.h"

namespace {

QStringView currentHSS()
{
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
    holidayRules().setHSS(currentHSS().toString());
    return SyukuYomi(holidayRules(), dataFolder);
}

bool SyukuKaki(const QString &dataFolder, QString *error)
{
    return SyukuKaki(holidayRules(), dataFolder, error);
}
