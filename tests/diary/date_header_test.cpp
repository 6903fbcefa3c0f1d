/*
 * Checks the header that hidukeHyoji builds for one day. It covers the holiday line with its
 * substitute-holiday and birthday rules, the weekday label and colour, clamping to 1950-01-01
 * through 2039-12-31 with pale arrows at each end, the page count from a first page, and the
 * number labels. Each case feeds a Date and a HeaderInputs whose holidays callback is either a
 * small fixed table or HolidayRules. The file also checks that hidukeSyutoku turns the labels back
 * into a Date, the step table of YajiSel and the hints of HelpHyoji.
 */
#include "diary/date_header.h"

#include "holidays/holiday_rules.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shorthand that keeps each case row on one line.
Date ymd(int y, int m, int d)
{
    return Date::fromYmd(y, m, d);
}

// A small holiday calendar that is easy to read in the cases below.
QString standIn(const Date &date)
{
    // Built once on first call; a date absent from the map makes value() return an empty QString,
    // which the header shows as no holiday line.
    static const QMap<Date, QString> days = {
        {ymd(2005, 1, 1), u"元日"_s},        // Saturday
        {ymd(2006, 1, 1), u"元日"_s},        // Sunday
        {ymd(2008, 5, 4), u"みどりの日"_s},  // Sunday
        {ymd(2008, 5, 5), u"こどもの日"_s},  // Monday
        {ymd(2005, 1, 10), u"成人の日"_s},   // Monday
        {ymd(2005, 5, 3), u"憲法記念日／祝"_s}, // Tuesday, two names
    };
    return days.value(date);
}

// Zero month and day give no birthday text; a matching birthday is appended to any holiday name
// after a slash, as the last three cases show.
HeaderInputs inputs(int birthdayMonth = 0, int birthdayDay = 0)
{
    HeaderInputs in;
    in.holidays = standIn;
    in.birthdayMonth = birthdayMonth;
    in.birthdayDay = birthdayDay;
    return in;
}

} // namespace

TEST(DateHeader, holidayLine_andWeekdayColour)
{
    // One row: the date, the birthday month and day, the expected holiday line, the weekday colour
    // and the bracketed weekday label.
    struct Case
    {
        Date date;
        int bm, bd;
        const char16_t *line;
        WeekdayColour colour;
        const char16_t *yobi;
    };
    // Traced through standIn: 2006-01-01 is a Sunday holiday, so 2006-01-02 gets the substitute
    // line though the table lists nothing for it. 2005-01-01 fell on a Saturday, so 2005-01-03
    // stays an ordinary Monday. 2005-01-02 is a Sunday with no line, yet it still takes the
    // Holiday colour.
    const Case cases[] = {
        {ymd(2005, 1, 1), 0, 0, u"元日", WeekdayColour::Holiday, u"（土）"},
        {ymd(2005, 1, 2), 0, 0, u"", WeekdayColour::Holiday, u"（日）"},
        // A Monday whose Saturday was the holiday is an ordinary Monday.
        {ymd(2005, 1, 3), 0, 0, u"", WeekdayColour::Weekday, u"（月）"},
        {ymd(2006, 1, 2), 0, 0, u"振替休日", WeekdayColour::Holiday, u"（月）"},
        {ymd(2008, 5, 5), 0, 0, u"こどもの日", WeekdayColour::Holiday, u"（月）"},
        // The Tuesday after a holiday Monday is an ordinary day.
        {ymd(2005, 1, 11), 0, 0, u"", WeekdayColour::Weekday, u"（火）"},
        {ymd(2005, 5, 3), 0, 0, u"憲法記念日／祝", WeekdayColour::Holiday, u"（火）"},
        {ymd(2005, 1, 8), 0, 0, u"", WeekdayColour::Saturday, u"（土）"},
        {ymd(2005, 6, 1), 6, 1, u"お誕生日", WeekdayColour::Weekday, u"（水）"},
        {ymd(2005, 1, 1), 1, 1, u"元日／お誕生日", WeekdayColour::Holiday, u"（土）"},
        {ymd(2006, 1, 2), 1, 2, u"振替休日／お誕生日", WeekdayColour::Holiday, u"（月）"},
    };
    for (const auto &c : cases) {
        const DateHeader h = hidukeHyoji(c.date, inputs(c.bm, c.bd));
        // The formatted date goes into every failure message, so a failing row can be found.
        const std::string at = h.dateDt.toStdString();
        EXPECT_EQ(h.nanNoHi, QString::fromUtf16(c.line)) << at;
        EXPECT_EQ(h.yobiColour, c.colour) << at;
        EXPECT_EQ(h.yobi, QString::fromUtf16(c.yobi)) << at;
    }
}

TEST(DateHeader, withTheBuiltInRules_aSundayHolidayGivesTheMondayOff)
{
    // Three days are checked with the real rules: the Monday after a Sunday holiday, a named
    // holiday, and the day after it, which must give an empty string.
    const HolidayRules rules;
    HeaderInputs in;
    // The lambda holds rules by reference, so rules must outlive every call made through in.
    in.holidays = [&rules](const Date &d) { return rules.PHCheck(d); };
    EXPECT_EQ(hidukeHyoji(ymd(2006, 1, 2), in).nanNoHi, u"振替休日"_s);
    EXPECT_EQ(hidukeHyoji(ymd(2005, 11, 3), in).nanNoHi, u"文化の日"_s);
    EXPECT_EQ(hidukeHyoji(ymd(2005, 11, 4), in).nanNoHi, QString());
}

TEST(DateHeader, dateIsClampedAndTheArrowsPaleAtTheEnds)
{
    struct Case
    {
        Date in, shown;
        bool prevPale, nextPale;
    };
    // Dates before the range show 1950-01-01 and dates after it show 2039-12-31. The previous
    // arrow is pale only on the first day and the next arrow only on the last; 1950-01-02 pales
    // neither.
    const Case cases[] = {
        {ymd(1949, 12, 31), ymd(1950, 1, 1), true, false},
        {ymd(1904, 1, 1), ymd(1950, 1, 1), true, false},
        {ymd(1950, 1, 2), ymd(1950, 1, 2), false, false},
        {ymd(2039, 12, 31), ymd(2039, 12, 31), false, true},
        {ymd(2040, 1, 1), ymd(2039, 12, 31), false, true},
    };
    for (const auto &c : cases) {
        const DateHeader h = hidukeHyoji(c.in, inputs());
        EXPECT_EQ(h.date, c.shown);
        EXPECT_EQ(h.prevAtLimit, c.prevPale);
        EXPECT_EQ(h.nextAtLimit, c.nextPale);
    }
    // The labels have no zero padding: March 7 gives 3 and 7, and dateDt joins year, month and day
    // with dots.
    const DateHeader h = hidukeHyoji(ymd(2005, 3, 7), inputs());
    EXPECT_EQ(h.nen, u"2005"_s);
    EXPECT_EQ(h.gatu, u"3"_s);
    EXPECT_EQ(h.niti, u"7"_s);
    EXPECT_EQ(h.dateDt, u"2005.3.7"_s);
}

TEST(DateHeader, pageNumber_countsEveryDayFromTheFirstPage)
{
    // The count is inclusive. The first page is 1 and the next day is 2. 2006-03-07 is 365 days
    // after 2005-03-07, so it reads 366. A day before the first page reads as a dash.
    HeaderInputs in = inputs();
    EXPECT_EQ(hidukeHyoji(ymd(2005, 3, 7), in).noDt, u"1"_s);
    in.firstPage = ymd(2005, 3, 7);
    EXPECT_EQ(hidukeHyoji(ymd(2005, 3, 7), in).noDt, u"1"_s);
    EXPECT_EQ(hidukeHyoji(ymd(2005, 3, 8), in).noDt, u"2"_s);
    EXPECT_EQ(hidukeHyoji(ymd(2006, 3, 7), in).noDt, u"366"_s);
    EXPECT_EQ(hidukeHyoji(ymd(2005, 3, 6), in).noDt, u"-"_s);
}

TEST(DateHeader, otherWeekdayForm_readsSunToSat)
{
    HeaderInputs in = inputs();
    in.japaneseWeekday = false;
    // 2026-12-13 is a Sunday, so adding 0 to 6 days walks from Sunday to Saturday.
    const char16_t *names[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    for (int i = 0; i < 7; ++i) {
        const Date d = ymd(2026, 12, 13).addDays(i);
        EXPECT_EQ(hidukeHyoji(d, in).yobi, QString::fromUtf16(names[i]));
    }
}

TEST(DateHeader, hidukeSyutoku_readsTheLabelsBack)
{
    // An overflowing day clamps to the last day of the month, so 31 February 2005 gives the 28th.
    // Empty or unreadable labels give year 1, month 1, day 1.
    EXPECT_EQ(hidukeSyutoku(u"2005"_s, u"3"_s, u"7"_s), ymd(2005, 3, 7));
    EXPECT_EQ(hidukeSyutoku(u"2005"_s, u"2"_s, u"31"_s), ymd(2005, 2, 28));
    EXPECT_EQ(hidukeSyutoku(u""_s, u"x"_s, u""_s), ymd(1, 1, 1));
}

TEST(DateHeader, YajiSel_appliesTheForcedStepThenTheTable)
{
    struct Case
    {
        int yajiIdo, forced;
        int expected;
        StepBox box;
        const char16_t *prev, *next;
    };
    // Read from these rows: forced 0 and 7 leave yajiIdo as given, forced 1, 2 and 3 give 2, 3 and
    // 4, and forced 4, 5 and 6 give 2, 1 and 0. The resulting step then picks the box and
    // captions: 1 Nen, 2 Gatu, 3 Niti, 4 Yobi, and any other value, such as 0 or 9, gives None
    // with the page captions.
    const Case cases[] = {
        {1, 0, 1, StepBox::Nen, u"前年", u"翌年"},     {2, 1, 2, StepBox::Gatu, u"前月", u"翌月"},
        {0, 2, 3, StepBox::Niti, u"前日", u"翌日"},    {0, 3, 4, StepBox::Yobi, u"前週", u"翌週"},
        {0, 4, 2, StepBox::Gatu, u"前月", u"翌月"},    {0, 5, 1, StepBox::Nen, u"前年", u"翌年"},
        {3, 6, 0, StepBox::None, u"前ページ", u"次ページ"}, {4, 7, 4, StepBox::Yobi, u"前週", u"翌週"},
        {9, 0, 9, StepBox::None, u"前ページ", u"次ページ"},
    };
    for (const auto &c : cases) {
        const ArrowStepView v = YajiSel(c.yajiIdo, c.forced);
        EXPECT_EQ(v.yajiIdo, c.expected) << c.yajiIdo << '/' << c.forced;
        EXPECT_EQ(v.box, c.box) << c.yajiIdo << '/' << c.forced;
        EXPECT_EQ(v.prevText, QString::fromUtf16(c.prev));
        EXPECT_EQ(v.nextText, QString::fromUtf16(c.next));
    }
}

TEST(DateHeader, HelpHyoji_hints)
{
    // Only the search hint uses the word: an empty word gives the unspecified form, and any other
    // word appears in brackets. Indexes 7 and -1 have no hint and give nullopt.
    EXPECT_EQ(HelpHyoji(0, {}), u"月間カレンダー"_s);
    EXPECT_EQ(HelpHyoji(3, {}), u"もくじ（階層）"_s);
    EXPECT_EQ(HelpHyoji(5, {}), u"次を検索（検索語未指定）"_s);
    EXPECT_EQ(HelpHyoji(5, u"桜"_s), u"次を検索（桜）"_s);
    EXPECT_EQ(HelpHyoji(6, {}), u"今日のページ"_s);
    EXPECT_EQ(HelpHyoji(7, {}), std::nullopt);
    EXPECT_EQ(HelpHyoji(-1, {}), std::nullopt);
}
