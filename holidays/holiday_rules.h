#pragma once

#include "platform/date.h"

#include <QList>
#include <QString>
#include <QStringView>

// A holiday on a fixed month and day, valid from firstYear to lastYear
// (both inclusive).
struct PHDRule
{
    int month = 0;
    int day = 0;
    QString name;
    int firstYear = 0;
    int lastYear = 0;

    friend bool operator==(const PHDRule &, const PHDRule &) = default;
};

// The first … fourth or last given weekday of a month. The ordinal and the
// weekday stay the words the user's rules file holds ("第二", "月曜"): a word
// that is none of the known ones is kept and simply never matches.
struct PHWRule
{
    int month = 0;
    QString ordinal;
    QString weekday;
    QString name;
    int firstYear = 0;
    int lastYear = 0;

    friend bool operator==(const PHWRule &, const PHWRule &) = default;
};

// The five ordinal words, in stepping and sorting order.
inline constexpr int kPHOrdinalCount = 5;
QString PHOrdinal(int index); // 0 "第一" … 3 "第四", 4 "最終"
// Index of an ordinal word, -1 when it is none of them.
int PHOrdinalIndex(QStringView word);

// The seven weekday words, "日曜" (1, Sunday) … "土曜" (7, Saturday).
QString PHWeekday(int dayOfWeek);
// Day of week (1 Sunday … 7 Saturday) of a weekday word, 0 when it is none.
int PHWeekdayNumber(QStringView word);

// The equinox switch and its range of years, read from the option text
// "01"/"00" + first year (4 digits) + last year. Anything but a leading "01"
// means off; a year part that is not a number counts as 0.
struct EquinoxSetting
{
    bool on = false;
    double firstYear = 0;
    double lastYear = 0;

    static EquinoxSetting fromHSS(QStringView hss);
    bool covers(int year) const { return on && firstYear <= year && year <= lastYear; }
};

inline constexpr auto kDefaultHSS = u"0119502039";

// Day of March and of September on which the equinox holiday falls.
int BunHaru(int year);
int BunAki(int year);

// The holiday rules in force: the fixed-date table and the weekday table,
// in the order in which their names are reported.
class HolidayRules
{
public:
    // Starts with the built-in rows.
    HolidayRules();

    static QList<PHDRule> builtInDateRules();
    static QList<PHWRule> builtInWeekdayRules();
    static HolidayRules empty();

    QList<PHDRule> PHDSet;
    QList<PHWRule> PHWSet;

    // The equinox option the one-argument lookup uses; the owner keeps it in
    // step with the application's setting.
    void setHSS(const QString &hss) { m_hss = hss; }
    const QString &HSS() const { return m_hss; }

    // The tables were changed for this run but could not be written to the
    // rules file: the next commit writes them even when nothing else changed.
    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }
    bool unsaved() const { return m_unsaved; }

    // The names of the date's holidays joined by "／": fixed-date rules in
    // table order, then weekday rules, then the equinox day; empty when the
    // date is no holiday.
    QString PHCheck(const Date &date) const { return PHCheck(date, m_hss); }
    QString PHCheck(const Date &date, QStringView hss) const;

    // What the date header shows in its holiday label: the date's own names;
    // failing those, "振替休日" on a Monday whose Sunday is a holiday; else
    // empty (no holiday colour).
    QString headerHolidays(const Date &date) const { return headerHolidays(date, m_hss); }
    QString headerHolidays(const Date &date, QStringView hss) const;

    // Equal tables (the equinox option is not compared).
    friend bool operator==(const HolidayRules &a, const HolidayRules &b)
    {
        return a.PHDSet == b.PHDSet && a.PHWSet == b.PHWSet;
    }

private:
    QString m_hss = QString::fromUtf16(kDefaultHSS);
    bool m_unsaved = false;
};
