/*
 * Checks the helpers that turn days into eight-digit page names and back, clamp days to the page
 * range, read numbers from typed text, and name weekdays and weather codes. A name is the year,
 * month and day padded with zeros to four, two and two digits. The reader falls back to a fixed
 * day when a name has the wrong length and moves impossible parts to a real day, while BOKFIleName
 * accepts only real days inside its range. The round-trip test walks every day of that range in
 * both directions.
 */
#include "app/page_names.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PageNames, GetDate8Keta_padsYearMonthAndDay)
{
    struct Case { int y, m, d; const char16_t *name; };
    // The year is padded to four digits even below 1000, so year 5 still gives an eight-character
    // name.
    const Case cases[] = {
        {5, 3, 7, u"00050307"},   {99, 12, 31, u"00991231"}, {999, 1, 1, u"09990101"},
        {1950, 1, 1, u"19500101"}, {2037, 12, 31, u"20371231"}, {2039, 12, 31, u"20391231"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDate8Keta(Date::fromYmd(c.y, c.m, c.d)), QString::fromUtf16(c.name)) << c.y;
}

TEST(PageNames, Get8KetaToDate_readsNamesAndFallsBackTo20371231)
{
    struct Case { const char16_t *name; int y, m, d; };
    // Names shorter or longer than eight characters, including the empty one, give the fallback
    // day. Impossible parts are clamped, not rolled over: day 29 of a 28-day February becomes 28,
    // month 13 becomes 12, and day 0 becomes 1.
    const Case cases[] = {
        {u"20391231", 2039, 12, 31}, {u"19500101", 1950, 1, 1}, {u"20240229", 2024, 2, 29},
        {u"2024123", 2037, 12, 31},  {u"", 2037, 12, 31},       {u"202412311", 2037, 12, 31},
        // Impossible parts still give a real day.
        {u"20230229", 2023, 2, 28},  {u"20241300", 2024, 12, 1}, {u"00000000", 1, 1, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Get8KetaToDate(QString::fromUtf16(c.name)), Date::fromYmd(c.y, c.m, c.d))
            << QString::fromUtf16(c.name).toStdString();
}

TEST(PageNames, BOKFIleName_acceptsOnlyRealDaysInsideTheNameRange)
{
    struct Case { const char16_t *name; bool ok; };
    // The name must be exactly eight ASCII digits with no sign and must name a real day. 1900 has
    // no 29 February but 2000 does, fullwidth digits fail, and the accepted range ends before year
    // 2099.
    const Case cases[] = {
        {u"19000000", false}, {u"19000101", true},  {u"20371231", true},  {u"20981231", true},
        {u"20990000", false}, {u"20990101", false}, {u"1950010", false},  {u"195001011", false},
        {u"", false},         {u"2005010a", false}, {u"+2005010", false}, {u"20050230", false},
        {u"20051301", false}, {u"20000229", true},  {u"19000229", false}, {u"2005０１01", false},
        // Month 0 reads as a number in the range but names no day.
        {u"19000001", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BOKFIleName(QString::fromUtf16(c.name)), c.ok) << QString::fromUtf16(c.name).toStdString();
}

TEST(PageNames, everyDayOfTheRange_roundTripsThroughItsName)
{
    // Each day of the range must give a name that BOKFIleName accepts and that reads back as the
    // same day.
    for (Date d = Date::fromYmd(1900, 1, 1); d <= Date::fromYmd(2098, 12, 31); d = d.addDays(1)) {
        const QString name = GetDate8Keta(d);
        ASSERT_TRUE(BOKFIleName(name)) << name.toStdString();
        ASSERT_EQ(Get8KetaToDate(name), d) << name.toStdString();
    }
}

TEST(PageNames, dayNumbers_ofTheRangeEnds)
{
    // NoPrevDate counts as day 0, and NoNextDate numbers below PageRangeLast.
    EXPECT_EQ(DayNumber(PageRangeFirst()), 16802);
    EXPECT_EQ(DayNumber(NoNextDate()), 48943);
    EXPECT_EQ(DayNumber(PageRangeLast()), 49673);
    EXPECT_EQ(DayNumber(NoPrevDate()), 0);
}

TEST(PageNames, ClampToPageRange_movesToTheNearerEnd)
{
    // Days before the range move to its first day, including NoPrevDate and the invalid Date();
    // days after it move to its last; NoNextDate already lies inside and stays.
    EXPECT_EQ(ClampToPageRange(Date::fromYmd(1949, 12, 31)), Date::fromYmd(1950, 1, 1));
    EXPECT_EQ(ClampToPageRange(NoPrevDate()), Date::fromYmd(1950, 1, 1));
    EXPECT_EQ(ClampToPageRange(Date::fromYmd(2040, 1, 1)), Date::fromYmd(2039, 12, 31));
    EXPECT_EQ(ClampToPageRange(NoNextDate()), NoNextDate());
    EXPECT_EQ(ClampToPageRange(Date::fromYmd(1950, 1, 1)), Date::fromYmd(1950, 1, 1));
    EXPECT_EQ(ClampToPageRange(Date()), Date::fromYmd(1950, 1, 1));
}

TEST(PageNames, ValueOfText_readsLikeAHandTypedField)
{
    struct Case { const char16_t *text; int value; };
    // The reader takes an optional sign and then digits up to the first non-digit. A leading space
    // or a missing digit gives 0, and overflowing values saturate at ±999999999.
    const Case cases[] = {
        {u"07", 7},       {u"24x", 24},  {u"", 0},         {u"x1", 0},      {u"-3", -3},
        {u"+5", 5},       {u"-", 0},     {u" 5", 0},       {u"2006.5", 2006},
        {u"99999999999999", 999999999}, {u"-99999999999999", -999999999},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueOfText(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(PageNames, ZeroSet)
{
    EXPECT_EQ(ZeroSet(0), u"00"_s);
    EXPECT_EQ(ZeroSet(9), u"09"_s);
    EXPECT_EQ(ZeroSet(10), u"10"_s);
    EXPECT_EQ(ZeroSet(31), u"31"_s);
}

TEST(PageNames, weekdayLetters_bothWaysOnlyForKindOne)
{
    const char16_t *letters[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    // Numbers 1 to 7 map to the letters in order both ways, but only for kind 1; other kinds,
    // other numbers and Latin names give an empty string or -1.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(ConvNumToYobi(n, 1), QString::fromUtf16(letters[n - 1]));
        EXPECT_EQ(ConvYobiToNum(QString::fromUtf16(letters[n - 1]), 1), n);
    }
    EXPECT_EQ(ConvYobiToNum(u"Mon"_s, 1), -1);
    EXPECT_EQ(ConvYobiToNum(u"月"_s, 2), -1);
    EXPECT_EQ(ConvNumToYobi(8, 1), QString());
    EXPECT_EQ(ConvNumToYobi(0, 1), QString());
    EXPECT_EQ(ConvNumToYobi(1, 0), QString());
}

TEST(PageNames, GetTenkiTxt_namesCodesOneToSeven)
{
    const char16_t *names[] = {u"なし", u"晴", u"晴／曇", u"曇", u"曇／雨", u"雨", u"雪", u"不明", u"なし"};
    // Codes 1 to 7 have their own names, while 0, 8 and -1 all give the same name.
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(GetTenkiTxt(code), QString::fromUtf16(names[code])) << code;
    EXPECT_EQ(GetTenkiTxt(-1), u"なし"_s);
}

TEST(DateModule, dateStrings_haveNoLeadingZeros)
{
    // Month and day carry no leading zeros, and an invalid Date gives an empty weekday.
    EXPECT_EQ(dateModule::fennelShortDate(Date::fromYmd(2005, 12, 25)), u"2005.12.25"_s);
    EXPECT_EQ(dateModule::fennelShortDate(Date::fromYmd(2005, 1, 5)), u"2005.1.5"_s);
    EXPECT_EQ(dateModule::fennelLongDate(Date::fromYmd(2005, 3, 7)), u"2005年3月7日（月）"_s);
    EXPECT_EQ(dateModule::fennelJapYoubi(Date::fromYmd(2026, 12, 13)), u"日"_s);
    EXPECT_EQ(dateModule::fennelJapYoubi(Date()), QString());
}
