#include "diary/strip_turn.h"

#include "app/page_names.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Zone
{
    double upperBound; // the zone holds x < upperBound × width
    StripTurn::Unit unit;
    bool forward;
    const char16_t *hintPrefix;
};

// The cuts are the rounded percentages the diary has always used, not exact
// sixths, so the middle zones are a little wider than the outer ones.
constexpr Zone kZones[] = {
    {0.16, StripTurn::Unit::Year, false, u"１年前（"},
    {0.33, StripTurn::Unit::Month, false, u"１ヶ月前（"},
    {0.5, StripTurn::Unit::Day, false, u"前日（"},
    {0.67, StripTurn::Unit::Day, true, u"翌日（"},
    {0.83, StripTurn::Unit::Month, true, u"１ヶ月後（"},
    {2.0, StripTurn::Unit::Year, true, u"１年後（"}, // everything to the right
};

} // namespace

StripTurn stripTurnAt(double x, double width, bool rangeMode, int range)
{
    StripTurn turn;
    if (!rangeMode) {
        for (int i = 0; i < 6; ++i) {
            if (i == 5 || x < kZones[i].upperBound * width) {
                turn.unit = kZones[i].unit;
                turn.forward = kZones[i].forward;
                turn.count = 1;
                turn.zone = i + 1;
                return turn;
            }
        }
    }
    const double centre = width / 2.0;
    double reach = 0.0;
    if (centre > 0.0 && x > centre) {
        turn.forward = true;
        reach = (x - centre) / centre;
    } else {
        turn.forward = false;
        reach = centre > 0.0 ? 1.0 - x / centre : 0.0;
    }
    // A wild pointer position must not overflow the day count.
    const double days = std::clamp(std::round(reach * range), 1.0, 1.0e6);
    turn.unit = StripTurn::Unit::Day;
    turn.count = static_cast<int>(days);
    turn.zone = 0;
    return turn;
}

Date applyStripTurn(const Date &from, const StripTurn &turn)
{
    const int sign = turn.forward ? 1 : -1;
    switch (turn.unit) {
    case StripTurn::Unit::Year:
        return from.addYears(sign * turn.count);
    case StripTurn::Unit::Month:
        return from.addMonths(sign * turn.count);
    case StripTurn::Unit::Day:
        break;
    }
    return from.addDays(static_cast<qint64>(sign) * turn.count);
}

QString stripHint(const Date &from, const StripTurn &turn)
{
    const Date to = applyStripTurn(from, turn);
    if (turn.zone >= 1 && turn.zone <= 6)
        return QString::fromUtf16(kZones[turn.zone - 1].hintPrefix) + dateModule::fennelShortDate(to)
               + u"）のページを開きます。"_s;
    return QString::number(turn.count) + (turn.forward ? u"日後のページ（"_s : u"日前のページ（"_s) +
           systemShortDate(to) + u"）を開きます。"_s;
}
