#pragma once

#include "holidays/holiday_list.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The four value fields of the add-holiday dialog and what it does with
// them, kept apart from the window so they can be checked case by case.
struct AddHolidayFields
{
    enum Field
    {
        Month = 0,
        DayOrWeekday = 1,
        FirstYear = 2,
        LastYear = 3,
        FieldCount
    };

    // Month spaced ("  5"), day "1" or weekday value "第一日", years.
    std::array<QString, FieldCount> text;
    // True while a weekday rule is being made.
    bool weekdayRule = false;

    // As the dialog opens: the month given, the first day or weekday value,
    // the whole range of years.
    static AddHolidayFields opening(int currentMonth, bool weekdayRule);

    // The down arrow: a number grows, the weekday value moves to the next.
    // Nothing happens at the end of a field's range. True when it moved.
    bool NDown(int field);
    // The up arrow: the other way.
    bool NUp(int field);
};

// The 35 weekday values, an ordinal word and a weekday letter, "第一日" (0)
// … "最終土" (34), in stepping order.
inline constexpr int kWeekdayValueCount = 35;
QString weekdayValue(int index);
int weekdayValueIndex(QStringView value); // -1 when it is none of them

// The longest name the rules file can hold behind its one length byte.
inline constexpr qsizetype kMaxHolidayNameBytes = 255;

// What adding the rule came to: the row to append to the holiday list, or a
// refusal (the dialog beeps; focusName when the name is at fault).
struct AddHolidayResult
{
    std::optional<ShukuHiRow> row;
    bool focusName = false;
};

// Checks the fields and the name and builds the new list row, unsorted and
// unspaced: month and day as two digits, kind "1" for a fixed-date rule and
// an empty kind for a weekday rule. Out-of-range years are put right
// silently (first 1950, last 2039).
AddHolidayResult AddShukuhi(const AddHolidayFields &fields, const QString &name);
AddHolidayResult AddShukuShu(const AddHolidayFields &fields, const QString &name);
