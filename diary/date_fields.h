#pragma once

#include "platform/date.h"

#include <QString>

// The day that three typed fields (year, month, day) name, as the
// go-to-date dialog reads them: each field is read as a number (a text
// that is no number reads as 0, a fraction is cut to a whole number), the
// year is kept between 1 and 9999, the month between 1 and 12 and the day
// is clamped to the month, so the result is always a real day. The page
// load then moves it into the page range.
Date dateFromFields(const QString &year, const QString &month, const QString &day);

// The number a typed field holds: leading sign and digits, with an
// optional fraction cut off; 0 for anything else; limited to ±1e6.
int fieldNumber(const QString &text);
