/*
 * Reads typed date fields as numbers and builds a day from them.
 */
#include "diary/date_fields.h"

#include <algorithm>
#include <cmath>

int fieldNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Clamping before trunc keeps the cast within int; 2.9 reads as 2, and -2.9 as -2.
    return static_cast<int>(std::trunc(std::clamp(value, -1.0e6, 1.0e6)));
}

Date dateFromFields(const QString &year, const QString &month, const QString &day)
{
    const int y = std::clamp(fieldNumber(year), 1, 9999);
    const int m = std::clamp(fieldNumber(month), 1, 12);
    return Date::fromYmd(y, m, fieldNumber(day));
}
