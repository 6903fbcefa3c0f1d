/*
 * Checks the holiday list model. rowsFromRules turns a HolidayRules pair of tables into one
 * ShukuHiRow per rule. SortShuku pads the month and day cells and orders the rows by a per-year
 * key from shukuHiSortKey. commitRows rebuilds PHDSet and PHWSet from the rows, stripping the
 * padding. EquinoxFields reads and writes the HSS option string and steps its year range. The
 * helpers build rows with a 1950–2039 range so that each test sets only the cells it checks.
 */
#include "holidays/holiday_list.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a fixed-date row with kind "1". The day-unit cell is left as the default row gives it.
ShukuHiRow dateRow(const QString &month, const QString &day, const QString &name)
{
    ShukuHiRow row;
    row[ShukuHiRow::Month] = month;
    row[ShukuHiRow::DayOrOrdinal] = day;
    row[ShukuHiRow::Name] = name;
    row[ShukuHiRow::FirstYear] = u"1950"_s;
    row[ShukuHiRow::LastYear] = u"2039"_s;
    row[ShukuHiRow::Kind] = u"1"_s;
    return row;
}

// Builds a weekday rule row; kind defaults to "2". The commit test passes an empty kind and still
// expects the row to land in PHWSet.
ShukuHiRow weekdayRow(const QString &month, const QString &ordinal, const QString &weekday,
                      const QString &name, const QString &kind = u"2"_s)
{
    ShukuHiRow row;
    row[ShukuHiRow::Month] = month;
    row[ShukuHiRow::DayOrOrdinal] = ordinal;
    row[ShukuHiRow::DayUnitOrWeekday] = weekday;
    row[ShukuHiRow::Name] = name;
    row[ShukuHiRow::FirstYear] = u"1950"_s;
    row[ShukuHiRow::LastYear] = u"2039"_s;
    row[ShukuHiRow::Kind] = kind;
    return row;
}

// Trims each padded cell so that padding cannot affect the comparison: month "  1", day "    1",
// unit "  日" and name 元日 give "1/1日 元日".
QStringList names(const QList<ShukuHiRow> &rows)
{
    QStringList out;
    for (const ShukuHiRow &row : rows)
        out << row[ShukuHiRow::Month].trimmed() + u"/"_s + row[ShukuHiRow::DayOrOrdinal].trimmed() +
                   row[ShukuHiRow::DayUnitOrWeekday].trimmed() + u" "_s + row[ShukuHiRow::Name];
    return out;
}

// The built-in tables give 20 rows. 1/第二月曜 follows 1/15 although the second Monday of January 2026
// is the 12th, because weekday rules sort after every fixed date of their month.
TEST(HolidayList, builtInRules_listInCalendarOrder)
{
    QList<ShukuHiRow> rows = rowsFromRules(HolidayRules());
    SortShuku(rows, 2026);
    const QStringList expected = {
        u"1/1日 元日"_s,           u"1/15日 成人の日"_s,   u"1/第二月曜 成人の日"_s,  u"2/11日 建国記念日"_s,
        u"4/29日 天皇誕生日"_s,    u"4/29日 みどりの日"_s, u"4/29日 昭和の日"_s,      u"5/3日 憲法記念日"_s,
        u"5/4日 国民の休日"_s,     u"5/4日 みどりの日"_s,  u"5/5日 こどもの日"_s,     u"7/20日 海の日"_s,
        u"7/第三月曜 海の日"_s,    u"9/15日 敬老の日"_s,   u"9/第三月曜 敬老の日"_s,  u"10/10日 体育の日"_s,
        u"10/第二月曜 体育の日"_s, u"11/3日 文化の日"_s,   u"11/23日 勤労感謝の日"_s, u"12/23日 天皇誕生日"_s,
    };
    EXPECT_EQ(names(rows), expected);

    const ShukuHiRow &first = rows.first();
    // The first eight cells are the shown columns: month, its unit, day, its unit, name, first
    // year, a dash and last year.
    const QStringList shown(first.cells.begin(), first.cells.begin() + 8);
    EXPECT_EQ(shown, (QStringList{u"  1"_s, u"  月"_s, u"    1"_s, u"  日"_s, u"元日"_s, u"1980"_s, u"-"_s,
                                  u"2039"_s}));
    // The key is stored as text; a fixed width of ten digits keeps text order equal to numeric
    // order.
    EXPECT_EQ(first[ShukuHiRow::SortKey].size(), 10);
}

// Months are right-aligned to three characters and days to five. Leading zeros go, so "05" becomes
// "  5", and an already padded value stays as it is.
TEST(HolidayList, spacing_linesUpMonthsAndDays)
{
    const struct
    {
        const char16_t *month, *day, *shownMonth, *shownDay;
    } cases[] = {
        {u"11", u"25", u"11", u"  25"},       {u"9", u"5", u"  9", u"    5"},
        {u"05", u"03", u"  5", u"    3"},     {u"10", u"10", u"10", u"  10"},
        {u"  9", u"    5", u"  9", u"    5"},
    };
    for (const auto &c : cases) {
        QList<ShukuHiRow> rows = {dateRow(QString::fromUtf16(c.month), QString::fromUtf16(c.day), u"x"_s)};
        SortShuku(rows, 2026);
        EXPECT_EQ(rows[0][ShukuHiRow::Month], QString::fromUtf16(c.shownMonth));
        EXPECT_EQ(rows[0][ShukuHiRow::DayOrOrdinal], QString::fromUtf16(c.shownDay));
    }
    // The words of a weekday rule are never touched.
    QList<ShukuHiRow> rows = {weekdayRow(u"3"_s, u"第一"_s, u"土曜"_s, u"x"_s)};
    SortShuku(rows, 2026);
    EXPECT_EQ(rows[0][ShukuHiRow::DayOrOrdinal], u"第一"_s);
    EXPECT_EQ(rows[0][ShukuHiRow::DayUnitOrWeekday], u"土曜"_s);
}

// A weekday key is the month's last day plus ordinal hours plus weekday minutes. 月末 (31 March at
// midnight) therefore comes first, then A (1h 7m), B (2h 1m), C (2h 2m), D (2h 3m) and E (5h 1m),
// and April follows.
TEST(HolidayList, weekdayRules_followEveryFixedDateOfTheirMonth_inOrdinalThenWeekdayOrder)
{
    QList<ShukuHiRow> rows = {
        weekdayRow(u"3"_s, u"第二"_s, u"火曜"_s, u"D"_s),
        weekdayRow(u"3"_s, u"第二"_s, u"月曜"_s, u"C"_s),
        weekdayRow(u"3"_s, u"第二"_s, u"日曜"_s, u"B"_s),
        weekdayRow(u"3"_s, u"第一"_s, u"土曜"_s, u"A"_s),
        weekdayRow(u"3"_s, u"最終"_s, u"日曜"_s, u"E"_s),
        dateRow(u"3"_s, u"31"_s, u"月末"_s),
        dateRow(u"4"_s, u"1"_s, u"四月"_s),
    };
    SortShuku(rows, 2026);
    QStringList order;
    for (const ShukuHiRow &row : rows)
        order << row[ShukuHiRow::Name];
    EXPECT_EQ(order, (QStringList{u"月末"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"四月"_s}));
}

// Traced from the expected values, 最終 adds 5 hours and 土曜 7 minutes, while 第一 and 日曜 add one each.
// Unknown words add nothing and leave the month's last day. February 2024 ends on the 29th.
TEST(HolidayList, sortKeys_areSecondsToTheRulesMoment)
{
    const qint64 dec31 = Date::fromYmd(2026, 12, 31).totalSeconds();
    EXPECT_EQ(shukuHiSortKey(weekdayRow(u"12"_s, u"最終"_s, u"土曜"_s, u"x"_s), 2026),
              dec31 + 5 * 3600 + 7 * 60);
    EXPECT_EQ(shukuHiSortKey(weekdayRow(u"2"_s, u"第一"_s, u"日曜"_s, u"x"_s), 2024),
              Date::fromYmd(2024, 2, 29).totalSeconds() + 3600 + 60);
    EXPECT_EQ(shukuHiSortKey(weekdayRow(u"2"_s, u"謎"_s, u"謎"_s, u"x"_s), 2026),
              Date::fromYmd(2026, 2, 28).totalSeconds());
    EXPECT_EQ(shukuHiSortKey(dateRow(u"  5"_s, u"    3"_s, u"x"_s), 2026),
              Date::fromYmd(2026, 5, 3).totalSeconds());
    // 29 February of a common year and impossible months stay in the list.
    EXPECT_EQ(shukuHiSortKey(dateRow(u"2"_s, u"29"_s, u"x"_s), 2026),
              Date::fromYmd(2026, 2, 28).totalSeconds());
    // Month 13 is held to December rather than being dropped.
    EXPECT_EQ(shukuHiSortKey(dateRow(u"13"_s, u"1"_s, u"x"_s), 2026),
              Date::fromYmd(2026, 12, 1).totalSeconds());
    // Both ends of the year range give a ten-digit key.
    for (int year : {1936, 2039})
        EXPECT_EQ(QString::number(shukuHiSortKey(dateRow(u"1"_s, u"1"_s, u"x"_s), year)).size(), 10) << year;
}

// Sorting must be idempotent: padding padded cells and re-sorting equal keys must leave every row
// as it was.
TEST(HolidayList, sortingAgain_changesNothing)
{
    QList<ShukuHiRow> rows = rowsFromRules(HolidayRules());
    SortShuku(rows, 2026);
    const QList<ShukuHiRow> once = rows;
    SortShuku(rows, 2026);
    EXPECT_EQ(rows, once);
}

// The built-in list holds 16 fixed-date and 4 weekday rules, so one extra rule of each kind gives
// 17 and 5. Rule order follows the sorted list order.
TEST(HolidayList, commit_rebuildsTheTablesWithPlainNumbersInListOrder)
{
    QList<ShukuHiRow> rows = rowsFromRules(HolidayRules());
    rows.append(dateRow(u"05"_s, u"03"_s, u"追加"_s));
    rows.append(weekdayRow(u"06"_s, u"第一"_s, u"月曜"_s, u"種類なし"_s, QString()));
    SortShuku(rows, 2026);
    HolidayRules rules;
    commitRows(rows, rules);

    ASSERT_EQ(rules.PHDSet.size(), 17);
    EXPECT_EQ(rules.PHDSet.at(6), (PHDRule{5, 3, u"憲法記念日"_s, 1980, 2039}));
    // The appended 5/3 rule follows the built-in one, and "05" is stored as the plain number 5.
    EXPECT_EQ(rules.PHDSet.at(7), (PHDRule{5, 3, u"追加"_s, 1950, 2039}));
    ASSERT_EQ(rules.PHWSet.size(), 5);
    EXPECT_EQ(rules.PHWSet.at(1), (PHWRule{6, u"第一"_s, u"月曜"_s, u"種類なし"_s, 1950, 2039}));
    // The list's own month and day cells lose their spaces too.
    EXPECT_EQ(rows.first()[ShukuHiRow::Month], u"1"_s);
    EXPECT_EQ(rows.first()[ShukuHiRow::DayOrOrdinal], u"1"_s);
}

// The commit starts from empty tables, so the result can only match if commitRows restores every
// built-in rule itself.
TEST(HolidayList, commitOfTheBuiltInList_givesTheBuiltInTables)
{
    QList<ShukuHiRow> rows = rowsFromRules(HolidayRules());
    SortShuku(rows, 2026);
    HolidayRules rules = HolidayRules::empty();
    commitRows(rows, rules);
    EXPECT_EQ(rules, HolidayRules());
}

// Rules start as the built-ins, so empty tables afterwards show that commitRows replaces both
// tables rather than appending to them.
TEST(HolidayList, commitOfAnEmptyList_leavesNoRules)
{
    QList<ShukuHiRow> rows;
    HolidayRules rules;
    commitRows(rows, rules);
    EXPECT_TRUE(rules.PHDSet.isEmpty());
    EXPECT_TRUE(rules.PHWSet.isEmpty());
}

// The HSS option holds a two-character switch followed by the four-digit first and last years. A
// missing part takes the default of on, 1950 or 2039, only "00" switches off in these cases, and
// "99" reads as on.
TEST(EquinoxFields, fillFromTheOption)
{
    const struct
    {
        const char16_t *hss;
        bool on;
        const char16_t *first, *last;
    } cases[] = {
        {u"0119502039", true, u"1950", u"2039"}, {u"0019802000", false, u"1980", u"2000"},
        {u"", true, u"1950", u"2039"},           {u"00", false, u"1950", u"2039"},
        {u"011980", true, u"1980", u"2039"},     {u"99", true, u"1950", u"2039"},
    };
    for (const auto &c : cases) {
        const EquinoxFields f = EquinoxFields::fromHSS(QString::fromUtf16(c.hss));
        EXPECT_EQ(f.on, c.on) << QString::fromUtf16(c.hss).toStdString();
        EXPECT_EQ(f.firstYear, QString::fromUtf16(c.first));
        EXPECT_EQ(f.lastYear, QString::fromUtf16(c.last));
    }
    EXPECT_EQ(EquinoxFields::fromHSS(u"").toHSS(), u"0119502039"_s);
    EXPECT_EQ(EquinoxFields::fromHSS(u"0019802000").toHSS(), u"0019802000"_s);
}

// step moves the selected year by one. The first year cannot pass the last year or fall below
// 1950, and the last year cannot drop below the first year or rise above 2039. For example, with
// the range 2000–2001, stepping the last year down gives 2000–2000.
TEST(EquinoxFields, yearArrowsKeepTheRangeInOrder)
{
    const struct
    {
        int first, last;
        bool firstSelected, up;
        int newFirst, newLast;
    } cases[] = {
        {2000, 2000, true, true, 2000, 2000},   {2000, 2000, true, false, 1999, 2000},
        {1950, 2039, true, false, 1950, 2039},  {1950, 2039, true, true, 1951, 2039},
        {1950, 2039, false, true, 1950, 2039},  {1950, 2038, false, true, 1950, 2039},
        {2000, 2000, false, false, 2000, 2000}, {2000, 2001, false, false, 2000, 2000},
    };
    for (const auto &c : cases) {
        EquinoxFields f;
        f.firstYear = QString::number(c.first);
        f.lastYear = QString::number(c.last);
        const bool moved = f.step(c.firstSelected, c.up);
        EXPECT_EQ(f.firstYear, QString::number(c.newFirst)) << c.first << " " << c.last;
        EXPECT_EQ(f.lastYear, QString::number(c.newLast)) << c.first << " " << c.last;
        // step reports true exactly when a year changed.
        EXPECT_EQ(moved, c.first != c.newFirst || c.last != c.newLast);
    }
}

// Reads ASCII digits after any leading spaces; no digits gives 0.
TEST(CellNumber, readsTheLeadingNumber)
{
    EXPECT_EQ(cellNumber(u"  5"), 5);
    EXPECT_EQ(cellNumber(u"05"), 5);
    EXPECT_EQ(cellNumber(u"1980"), 1980);
    EXPECT_EQ(cellNumber(u""), 0);
    EXPECT_EQ(cellNumber(u"第一"), 0);
    EXPECT_EQ(cellNumber(u"１２"), 0); // full-width digits are not a stored number
}

} // namespace
