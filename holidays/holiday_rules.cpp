/*
 * Supplies the built-in holiday tables and converts between ordinal or weekday words and their
 * numbers. It also computes the equinox days and finds the holidays on a date. PHCheck joins the
 * names of every matching fixed-date rule and weekday rule with "／". When the equinox option
 * covers the year, it adds each matching equinox day. headerHolidays falls back to a substitute
 * holiday on a Monday after a holiday. Weekday words are numbered 1 for Sunday to 7 for Saturday,
 * the numbers compared with date.dayOfWeek().
 */
#include "holidays/holiday_rules.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
constexpr std::array<const char16_t *, kPHOrdinalCount> kOrdinals = {u"第一", u"第二", u"第三", u"第四",
                                                                      u"最終"};
// This order sets the numbers PHWeekdayNumber returns: 日曜 is 1 and 土曜 is 7.
constexpr std::array<const char16_t *, 7> kWeekdays = {u"日曜", u"月曜", u"火曜", u"水曜",
                                                       u"木曜", u"金曜", u"土曜"};

struct DateRow
{
    int month, day;
    const char16_t *name;
    int firstYear, lastYear;
};

struct WeekdayRow
{
    int month;
    const char16_t *ordinal, *weekday, *name;
    int firstYear, lastYear;
};

// The holidays as the law stood when these tables were drawn up; the user
// edits them on the settings window.
constexpr DateRow kBuiltInDateRules[] = {
    {1, 1, u"元日", 1980, 2039},
    {1, 15, u"成人の日", 1980, 1999},
    {2, 11, u"建国記念日", 1980, 2039},
    {4, 29, u"天皇誕生日", 1980, 1989},
    {4, 29, u"みどりの日", 1990, 2006},
    {4, 29, u"昭和の日", 2007, 2039},
    {5, 3, u"憲法記念日", 1980, 2039},
    {5, 4, u"国民の休日", 1989, 2006},
    {5, 4, u"みどりの日", 2007, 2039},
    {5, 5, u"こどもの日", 1980, 2039},
    {7, 20, u"海の日", 1996, 2002},
    {9, 15, u"敬老の日", 1980, 2002},
    {10, 10, u"体育の日", 1980, 1999},
    {11, 3, u"文化の日", 1980, 2039},
    {11, 23, u"勤労感謝の日", 1980, 2039},
    {12, 23, u"天皇誕生日", 1990, 2039},
};

constexpr WeekdayRow kBuiltInWeekdayRules[] = {
    {1, u"第二", u"月曜", u"成人の日", 2000, 2039},
    {7, u"第三", u"月曜", u"海の日", 2003, 2039},
    {9, u"第三", u"月曜", u"敬老の日", 2003, 2039},
    {10, u"第二", u"月曜", u"体育の日", 2000, 2039},
};
// clang-format on

int floorMod4(int year)
{
    // Stays in 0…3 for negative years too: -1 gives 3.
    return ((year % 4) + 4) % 4;
}

// The first day of the "last seven days" window of a month, by the rule's
// month. February counts every fourth year as a leap year, which holds for
// every year the diary shows.
int lastWeekFirstDay(int month, int year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        // In 31-day months the window is days 25 to 31.
        return 25;
    case 4:
    case 6:
    case 9:
    case 11:
        // In 30-day months the window is days 24 to 30.
        return 24;
    case 2:
        // February's window is days 23 to 29 in a leap year and 22 to 28 otherwise.
        return floorMod4(year) == 0 ? 23 : 22;
    default:
        // No day reaches 99, so a bad month never matches.
        return 99;
    }
}

bool ordinalMatches(const PHWRule &rule, int year, int day)
{
    switch (PHOrdinalIndex(rule.ordinal)) {
    case 0:
        // 第一 to 第四 are fixed seven-day blocks: days 1–7, 8–14, 15–21 and 22–28.
        return day <= 7;
    case 1:
        return day >= 8 && day <= 14;
    case 2:
        return day >= 15 && day <= 21;
    case 3:
        return day >= 22 && day <= 28;
    case 4:
        // 最終 uses the month's last seven days, e.g. 22 to 28 February 2027.
        return day >= lastWeekFirstDay(rule.month, year);
    default:
        // An unknown ordinal word matches no day.
        return false;
    }
}

void append(QString &result, const QString &name)
{
    // Names after the first are separated by "／".
    if (!result.isEmpty())
        result += u"／"_s;
    result += name;
}

} // namespace

QString PHOrdinal(int index)
{
    if (index < 0 || index >= kPHOrdinalCount)
        return {};
    return QString::fromUtf16(kOrdinals[index]);
}

int PHOrdinalIndex(QStringView word)
{
    for (int i = 0; i < kPHOrdinalCount; ++i)
        if (word == QStringView(kOrdinals[i]))
            return i;
    return -1;
}

QString PHWeekday(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromUtf16(kWeekdays[dayOfWeek - 1]);
}

int PHWeekdayNumber(QStringView word)
{
    for (int i = 0; i < 7; ++i)
        if (word == QStringView(kWeekdays[i]))
            return i + 1;
    return 0;
}

EquinoxSetting EquinoxSetting::fromHSS(QStringView hss)
{
    EquinoxSetting s;
    // Only a leading "01" turns the equinox days on. Year texts that are not numbers read as 0.
    s.on = hss.startsWith(u"01");
    s.firstYear = hss.mid(2, 4).toDouble();
    s.lastYear = hss.size() > 6 ? hss.mid(6).toDouble() : 0;
    return s;
}

int BunHaru(int year)
{
    if (year >= 1980) {
        const double q = std::floor((year - 1980) / 4.0);
        // For 2000, q = 5 and 20.8431 + 0.242194 × 20 − 5 = 20.69, so the day is 20 March.
        return static_cast<int>(std::floor(20.8431 + 0.242194 * (year - 1980) - q));
    }
    if (year >= 1960)
        return floorMod4(year) == 0 ? 20 : 21;
    return 21;
}

int BunAki(int year)
{
    if (year >= 1980) {
        const double q = std::floor((year - 1980) / 4.0);
        // For 2000, 23.2488 + 4.8439 − 5 = 23.09, so the day is 23 September.
        return static_cast<int>(std::floor(23.2488 + 0.242194 * (year - 1980) - q));
    }
    // Before 1980 the day is the 24th when the year leaves 3 on division by four, and the 23rd
    // otherwise.
    return floorMod4(year) == 3 ? 24 : 23;
}

// A default-constructed set holds the built-in tables; empty() clears both.
HolidayRules::HolidayRules() : PHDSet(builtInDateRules()), PHWSet(builtInWeekdayRules()) {}

HolidayRules HolidayRules::empty()
{
    HolidayRules rules;
    rules.PHDSet.clear();
    rules.PHWSet.clear();
    return rules;
}

QList<PHDRule> HolidayRules::builtInDateRules()
{
    QList<PHDRule> rows;
    for (const DateRow &r : kBuiltInDateRules)
        rows.append({r.month, r.day, QString::fromUtf16(r.name), r.firstYear, r.lastYear});
    return rows;
}

QList<PHWRule> HolidayRules::builtInWeekdayRules()
{
    QList<PHWRule> rows;
    for (const WeekdayRow &r : kBuiltInWeekdayRules)
        rows.append({r.month, QString::fromUtf16(r.ordinal), QString::fromUtf16(r.weekday),
                     QString::fromUtf16(r.name), r.firstYear, r.lastYear});
    return rows;
}

QString HolidayRules::PHCheck(const Date &date, QStringView hss) const
{
    // An invalid date has no holidays.
    if (!date.isValid())
        return {};
    const int year = date.year(), month = date.month(), day = date.day();
    QString result;

    for (const PHDRule &rule : PHDSet) {
        // The year bounds are inclusive. Every matching rule adds its name, so two rules on one
        // date give both names.
        if (rule.month == month && rule.day == day && rule.firstYear <= year && year <= rule.lastYear)
            append(result, rule.name);
    }

    const int dayOfWeek = date.dayOfWeek();
    for (const PHWRule &rule : PHWSet) {
        if (rule.month == month && PHWeekdayNumber(rule.weekday) == dayOfWeek && rule.firstYear <= year &&
            year <= rule.lastYear && ordinalMatches(rule, year, day))
            append(result, rule.name);
    }

    if (EquinoxSetting::fromHSS(hss).covers(year)) {
        if (month == 3 && day == BunHaru(year))
            append(result, u"春分の日"_s);
        if (month == 9 && day == BunAki(year))
            append(result, u"秋分の日"_s);
    }
    return result;
}

QString HolidayRules::headerHolidays(const Date &date, QStringView hss) const
{
    const QString own = PHCheck(date, hss);
    if (!own.isEmpty())
        return own;
    // Applies only to a day with no holiday of its own. A Monday (dayOfWeek 2) whose Sunday has
    // any holiday is 振替休日.
    if (date.isValid() && date.dayOfWeek() == 2 && !PHCheck(date.addDays(-1), hss).isEmpty())
        return u"振替休日"_s;
    return {};
}
