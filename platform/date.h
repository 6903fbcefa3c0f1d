#pragma once

#include <QDate>
#include <QString>

#include <compare>
#include <functional>

// A calendar day without a time of day. Page dates, steps by day and week,
// and the day count all work on whole days: 86400 seconds a day, never a
// local clock that jumps at daylight saving.
class Date
{
public:
    Date() = default;

    // Builds the day at once and clamps the day to the month's length, so
    // 31 January plus one month is the last day of February.
    static Date fromYmd(int year, int month, int day);
    static Date fromQDate(const QDate &date);
    static Date fromDayNumber(qint64 dayNumber);
    static Date fromTotalSeconds(qint64 seconds);

    bool isValid() const { return m_date.isValid(); }
    int year() const { return m_date.year(); }
    int month() const { return m_date.month(); }
    int day() const { return m_date.day(); }
    // 1 Sunday … 7 Saturday.
    int dayOfWeek() const { return m_date.dayOfWeek() % 7 + 1; }
    int daysInMonth() const { return m_date.daysInMonth(); }
    int dayOfYear() const { return m_date.dayOfYear(); }

    // Days since 1904-01-01 (that day is 0).
    qint64 dayNumber() const;
    // dayNumber() × 86400.
    qint64 totalSeconds() const { return dayNumber() * 86400; }

    Date addDays(qint64 days) const { return fromQDate(m_date.addDays(days)); }
    // Month and year steps clamp the day to the target month's length.
    Date addMonths(int months) const;
    Date addYears(int years) const { return addMonths(years * 12); }

    QDate toQDate() const { return m_date; }

    friend bool operator==(const Date &, const Date &) = default;
    friend std::strong_ordering operator<=>(const Date &a, const Date &b)
    {
        return a.m_date.toJulianDay() <=> b.m_date.toJulianDay();
    }

private:
    explicit Date(const QDate &d) : m_date(d) {}
    QDate m_date;
};

// The clock seam: everything that asks for "today" or "now" goes through
// here, so tests can pin the date.
namespace Clock {
Date today();
// Seconds since midnight, local time.
int secondsOfDay();
QTime now();
// Pins today's date (and optionally the time); an invalid date unpins.
void pinToday(const Date &date);
void pinTime(const QTime &time);
void unpin();
} // namespace Clock
