/*
 * Builds Date on QDate, numbering days from 1904-01-01 by a Julian day offset, and holds the
 * Clock's pinned day and time, which an invalid value leaves unpinned.
 */
#include "date.h"

#include <QDateTime>

namespace {
// 1904-01-02 is one Julian day above this, so its dayNumber is 1.
const qint64 kJulianOf1904 = QDate(1904, 1, 1).toJulianDay();
Date g_pinnedDay;
QTime g_pinnedTime;
} // namespace

Date Date::fromYmd(int year, int month, int day)
{
    // QDate has no year 0, so that year or a month outside 1 to 12 gives an invalid Date.
    if (month < 1 || month > 12 || year == 0)
        return Date();
    const int last = QDate(year, month, 1).daysInMonth();
    if (day < 1)
        day = 1;
    if (day > last)
        day = last;
    return Date(QDate(year, month, day));
}

Date Date::fromQDate(const QDate &date)
{
    return Date(date);
}

Date Date::fromDayNumber(qint64 dayNumber)
{
    return Date(QDate::fromJulianDay(kJulianOf1904 + dayNumber));
}

Date Date::fromTotalSeconds(qint64 seconds)
{
    // Floor division keeps the days before 1904 on their own day.
    qint64 days = seconds / 86400;
    // Example: -1 second divides to 0 with remainder -1, so days becomes -1, which is 31 December
    // 1903.
    if (seconds % 86400 < 0)
        --days;
    return fromDayNumber(days);
}

qint64 Date::dayNumber() const
{
    return m_date.toJulianDay() - kJulianOf1904;
}

Date Date::addMonths(int months) const
{
    if (!isValid())
        return Date();
    // Months are counted on one scale: 31 January 2024 plus 1 is index 24289, so year 2024 and
    // month 1, and fromYmd clamps the day to 29 February.
    const int index = m_date.year() * 12 + (m_date.month() - 1) + months;
    int year = index / 12;
    int month = index % 12;
    if (month < 0) {
        month += 12;
        --year;
    }
    return fromYmd(year, month + 1, m_date.day());
}

namespace Clock {
Date today()
{
    if (g_pinnedDay.isValid())
        return g_pinnedDay;
    return Date::fromQDate(QDate::currentDate());
}

QTime now()
{
    if (g_pinnedTime.isValid())
        return g_pinnedTime;
    return QTime::currentTime();
}

int secondsOfDay()
{
    return now().msecsSinceStartOfDay() / 1000;
}

void pinToday(const Date &date)
{
    g_pinnedDay = date;
}

void pinTime(const QTime &time)
{
    g_pinnedTime = time;
}

void unpin()
{
    g_pinnedDay = Date();
    g_pinnedTime = QTime();
}
} // namespace Clock
