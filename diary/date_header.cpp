/*
 * Works out the diary header's texts and colour roles from a page date, along with the arrow step
 * labels and the button hints. hidukeHyoji clamps the date into the page range, takes the weekday
 * from a table, and layers on holiday, substitute-holiday and birthday names. It then counts the
 * days from the first written page. YajiSel and HelpHyoji are plain table and switch lookups.
 */
#include "diary/date_header.h"

#include "app/page_names.h"

#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row of the weekday table: the bracketed Japanese form, the short English form, and the
// colour role that the day starts with.
struct WeekdayRow
{
    const char16_t *japanese;
    const char16_t *other;
    WeekdayColour colour;
};

// By weekday number, 1 Sunday … 7 Saturday.
constexpr std::array<WeekdayRow, 7> kWeekdays = {{
    {u"（日）", u"Sun", WeekdayColour::Holiday},
    {u"（月）", u"Mon", WeekdayColour::Weekday},
    {u"（火）", u"Tue", WeekdayColour::Weekday},
    {u"（水）", u"Wed", WeekdayColour::Weekday},
    {u"（木）", u"Thu", WeekdayColour::Weekday},
    {u"（金）", u"Fri", WeekdayColour::Weekday},
    {u"（土）", u"Sat", WeekdayColour::Saturday},
}};

struct StepRow
{
    StepBox box;
    const char16_t *prev;
    const char16_t *next;
};

// By YajiIdo 0…4.
constexpr std::array<StepRow, 5> kSteps = {{
    {StepBox::None, u"前ページ", u"次ページ"},
    {StepBox::Nen, u"前年", u"翌年"},
    {StepBox::Gatu, u"前月", u"翌月"},
    {StepBox::Niti, u"前日", u"翌日"},
    {StepBox::Yobi, u"前週", u"翌週"},
}};

// The step a forced-step setting (MBY 2…6) turns the arrows to.
std::optional<int> forcedYajiIdo(int forcedStep)
{
    // A setting outside 2…6 gives nothing, and the caller keeps its own step.
    switch (forcedStep) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 2;
    case 5:
        return 1;
    case 6:
        return 0;
    default:
        return std::nullopt;
    }
}

// Gives an empty text when no holiday lookup was supplied, so every day then reads as no holiday.
QString lookUp(const HeaderInputs &inputs, const Date &date)
{
    return inputs.holidays ? inputs.holidays(date) : QString();
}

} // namespace

DateHeader hidukeHyoji(const Date &today, const HeaderInputs &inputs)
{
    DateHeader header;
    const Date date = ClampToPageRange(today);
    header.date = date;
    header.nen = QString::number(date.year());
    header.gatu = QString::number(date.month());
    header.niti = QString::number(date.day());

    // The index is dayOfWeek minus one: for a Monday, 2 gives row 1, "（月）".
    const WeekdayRow &row = kWeekdays[std::size_t(date.dayOfWeek() - 1)];
    header.yobi = QString::fromUtf16(inputs.japaneseWeekday ? row.japanese : row.other);
    header.yobiColour = row.colour;
    // A Monday after a holiday Sunday is a substitute holiday; the day's own
    // holiday names, when it has any, take the label's place.
    if (date.dayOfWeek() == 2 && !lookUp(inputs, date.addDays(-1)).isEmpty()) {
        header.yobiColour = WeekdayColour::Holiday;
        header.nanNoHi = u"振替休日"_s;
    }
    if (const QString names = lookUp(inputs, date); !names.isEmpty()) {
        header.yobiColour = WeekdayColour::Holiday;
        header.nanNoHi = names;
    }

    // These compare with the range ends after clamping, so a date given outside the range still
    // marks the end it was moved to.
    header.prevAtLimit = date == PageRangeFirst();
    header.nextAtLimit = date == PageRangeLast();

    if (date.month() == inputs.birthdayMonth && date.day() == inputs.birthdayDay)
        header.nanNoHi = header.nanNoHi.isEmpty() ? u"お誕生日"_s : header.nanNoHi + u"／お誕生日"_s;

    // For example, a first page of 2005-03-01 and a date of 2005-03-07 give a day-number
    // difference of 6, plus 1, so "7".
    if (!inputs.firstPage)
        header.noDt = u"1"_s;
    else if (date < *inputs.firstPage)
        header.noDt = u"-"_s;
    else
        header.noDt = QString::number(date.dayNumber() - inputs.firstPage->dayNumber() + 1);

    header.dateDt = dateModule::fennelShortDate(date);
    return header;
}

bool systemLongDateEndsInNichi(const Date &date)
{
    return QLocale::system().toString(date.toQDate(), QLocale::LongFormat).endsWith(u'日');
}

Date hidukeSyutoku(const QString &nen, const QString &gatu, const QString &niti)
{
    const int year = std::clamp(ValueOfText(nen.trimmed()), 1, 9999);
    const int month = std::clamp(ValueOfText(gatu.trimmed()), 1, 12);
    return Date::fromYmd(year, month, ValueOfText(niti.trimmed()));
}

ArrowStepView YajiSel(int yajiIdo, int forcedStep)
{
    ArrowStepView view;
    // A forced step applies only when it is positive and known: forcedStep 4 gives step 2, the
    // month box, whatever yajiIdo was.
    view.yajiIdo = forcedStep > 0 ? forcedYajiIdo(forcedStep).value_or(yajiIdo) : yajiIdo;
    // An out-of-range step falls back to row 0, with no box and the page texts, but view.yajiIdo
    // keeps the out-of-range value.
    const StepRow &row = (view.yajiIdo >= 0 && view.yajiIdo <= 4) ? kSteps[std::size_t(view.yajiIdo)] : kSteps[0];
    view.box = row.box;
    view.prevText = QString::fromUtf16(row.prev);
    view.nextText = QString::fromUtf16(row.next);
    return view;
}

std::optional<QString> HelpHyoji(int action, const QString &findWord)
{
    switch (action) {
    case 0:
        return u"月間カレンダー"_s;
    case 1:
        return u"年間カレンダー"_s;
    case 2:
        return u"もくじ（標準）"_s;
    case 3:
        return u"もくじ（階層）"_s;
    case 4:
        return u"検索"_s;
    case 5:
        return findWord.isEmpty() ? u"次を検索（検索語未指定）"_s : u"次を検索（"_s + findWord + u"）"_s;
    case 6:
        return u"今日のページ"_s;
    default:
        return std::nullopt;
    }
}
