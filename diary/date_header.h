#pragma once

#include "platform/date.h"
#include "platform/hsv_color.h"

#include <QString>

#include <functional>
#include <optional>

// The texts of the diary window's date header, worked out from the page
// date; the window only puts them into its labels and picks the colours by
// role.

// Which colour of the colour set the weekday is drawn in.
enum class WeekdayColour
{
    Holiday,  // AbtnColor: Sundays, holidays, a Monday after a holiday Sunday
    Weekday,  // TxtColor
    Saturday, // CBtnColor
};

// An arrow at its end of the page range is drawn in this pale colour
// instead of YajiColor.
inline HsvColor limitArrowColour()
{
    return HsvColor{0.066, 0.2, 1.0};
}

struct HeaderInputs
{
    // The date's holiday names joined by "／", "" for none (PHCheck).
    std::function<QString(const Date &)> holidays;
    int birthdayMonth = 0; // UBM
    int birthdayDay = 0;   // UBD
    // The first written page; nothing for an empty diary.
    std::optional<Date> firstPage;
    // "（日）" … "（土）" when true, else "Sun" … "Sat". The window decides by
    // systemLongDateEndsInNichi for every page it shows.
    bool japaneseWeekday = true;
};

struct DateHeader
{
    Date date;          // the page date, moved into the page range
    QString nen;        // "2005"
    QString gatu;       // "3"
    QString niti;       // "7"
    QString yobi;       // "（月）" or "Mon"
    WeekdayColour yobiColour = WeekdayColour::Weekday;
    QString nanNoHi;    // holidays, "振替休日", "お誕生日", joined by "／"
    bool prevAtLimit = false; // the date is 1950-01-01
    bool nextAtLimit = false; // the date is 2039-12-31
    QString noDt;       // days since the first written page, counted from 1; "-" before it; "1" for an empty diary
    QString dateDt;     // "2005.3.7"
};

// The whole header for a page date (hidukeHyoji).
DateHeader hidukeHyoji(const Date &today, const HeaderInputs &inputs);

// True when the system's long date of the day ends in "日" (a Japanese
// locale), which picks the Japanese weekday form.
bool systemLongDateEndsInNichi(const Date &date);

// The date the header labels hold, read back (hidukeSyutoku). Unreadable
// parts read as 0; the result is always a real day.
Date hidukeSyutoku(const QString &nen, const QString &gatu, const QString &niti);

// The arrow step shown in the header (YajiSel).
enum class StepBox
{
    None,
    Nen,   // RectNen
    Gatu,  // RectGatu
    Niti,  // RectNiti
    Yobi,  // BYobi
};

struct ArrowStepView
{
    int yajiIdo = 0;   // the step after a forced step (MBY) was applied
    StepBox box = StepBox::None; // filled with DateSelColor; the others with THC
    QString prevText;  // the step-back menu item (MGoPreVDay)
    QString nextText;  // the step-forward menu item (MGoNextDay)
};

ArrowStepView YajiSel(int yajiIdo, int forcedStep);

// The hover hint of a header button with HeaderAction `action`; nothing for
// an action outside 0…6 (the status line then stays as it is).
std::optional<QString> HelpHyoji(int action, const QString &findWord);
