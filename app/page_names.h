#pragma once

#include "platform/date.h"

#include <QString>

// Page names, the page-date range and the small date and weekday texts that
// every part of the diary shares. Plain functions of values: no state, no
// files.

// The number a hand-typed field holds: an optional sign and the leading
// decimal digits ("07" is 7, "24x" is 24, "" and "x1" are 0). Only the
// first nine digits count, so the value always fits.
int ValueOfText(QStringView text);

// n in decimal, with a leading "0" below 10 ("07", "31").
QString ZeroSet(int n);

// The PageName of a date: year in four digits, month and day in two ("20050307").
QString GetDate8Keta(const Date &date);

// The date a page name stands for. A text that is not 8 characters long
// gives 2037-12-31. Each part reads like a number typed by hand (leading
// digits, anything else 0); the year is kept between 1 and 9999, the month
// between 1 and 12 and the day is clamped to the month, so the result is
// always a real day.
Date Get8KetaToDate(const QString &name);

// True for a valid PageName: exactly 8 ASCII digits, a value strictly
// between 19000000 and 20990000, and a real calendar day. Only such names
// are pages, and only such names are ever joined to the diary folder.
bool BOKFIleName(const QString &name);

// Whole days since 1904-01-01 (1950-01-01 is 16802, 2039-12-31 is 49673).
inline qint64 DayNumber(const Date &date)
{
    return date.dayNumber();
}

// The years of the page range: the diary window, both calendars, the
// contents tree and the holiday rules all keep inside them.
inline constexpr int kPageFirstYear = 1950;
inline constexpr int kPageLastYear = 2039;

// The first and last day the diary window shows and steps to.
Date PageRangeFirst(); // 1 January of kPageFirstYear
Date PageRangeLast();  // 31 December of kPageLastYear
// The date moved to the nearer end of the page range when it lies outside.
Date ClampToPageRange(const Date &date);

// The two dates that stand for "no earlier page" and "no later page" where
// a window shows them: the first-page move on an empty diary opens
// NoPrevDate (which the header clamps to 1950-01-01), the last-page move
// NoNextDate. The page queries themselves answer with std::optional.
Date NoPrevDate(); // 1904-01-01
Date NoNextDate(); // 2037-12-31

// Weekday letters "日" … "土" for 1 (Sunday) … 7 (Saturday). kind must be 1;
// any other kind, or a number outside 1…7, gives "".
QString ConvNumToYobi(int number, int kind);
// The number 1…7 of a weekday letter; -1 for anything else or a kind other than 1.
int ConvYobiToNum(const QString &letter, int kind);

// The weather name of the predecessor's code 1…7; "なし" for any other code.
QString GetTenkiTxt(int code);

// Date strings, no number zero-filled.
namespace dateModule {
// "2005年3月7日（月）"
QString fennelLongDate(const Date &date);
// "月"
QString fennelJapYoubi(const Date &date);
// "2005.3.7"
QString fennelShortDate(const Date &date);
} // namespace dateModule

// The date as the system's short date form writes it ("2005/03/07" in a
// Japanese locale, "7 Mar 2005" in the C locale): the one form of every
// short date shown or written that is not the diary's own dotted one, so
// the strip's hint, the statistics and the export always agree.
QString systemShortDate(const Date &date);
