#pragma once

#include "platform/date.h"

#include <QString>

// Where a press on the bottom page-turning strip turns the page.
//
// In zone mode the strip is cut at 16, 33, 50, 67 and 83 percent of its
// width into six zones: a year, a month and a day back on the left half, a
// day, a month and a year forward on the right half. Every cut is strict, so
// a press exactly on a cut belongs to the zone on its right.
//
// In range mode the distance from the centre decides how many days to turn:
// a press at either end turns `range` days, a press near the centre one
// day, never fewer than one. The exact centre turns back.
struct StripTurn
{
    enum class Unit { Year, Month, Day };

    Unit unit = Unit::Day;
    bool forward = false;
    // How many units to turn (always 1 in zone mode, at least 1 in range mode).
    int count = 1;
    // 1…6 in zone mode, 0 in range mode.
    int zone = 0;

    friend bool operator==(const StripTurn &, const StripTurn &) = default;
};

// x is the pointer's position along the strip, width the strip's width. A
// place outside the strip is taken as it is: left of it is zone 1, right of
// it zone 6, and in range mode it may ask for more than `range` days.
StripTurn stripTurnAt(double x, double width, bool rangeMode, int range);

// The date the turn leads to, not yet clamped into the page range (the
// page load does that). Month and year steps keep the day where the target
// month has it and clamp it otherwise.
Date applyStripTurn(const Date &from, const StripTurn &turn);

// The hint the strip shows for a press there: in zone mode the zone's name
// and the date as year.month.day, in range mode the number of days and the
// date in the system's short format.
QString stripHint(const Date &from, const StripTurn &turn);
