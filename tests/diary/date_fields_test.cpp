/*
 * Checks how typed year, month and day fields become a real date, and how fieldNumber reads a
 * single field.
 */
#include "diary/date_fields.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Out-of-range fields are pulled into range: 31 February 2013 gives the 28th, month 13 gives 12,
// zero month and day give 1, a year with no number becomes 1, and 99999999 becomes 9999.
TEST(DateFields, readsTypedFieldsIntoARealDay)
{
    struct Case { const char16_t *y, *m, *d; int ey, em, ed; };
    const Case cases[] = {
        {u"2013", u"2", u"28", 2013, 2, 28},
        {u"2013", u"2", u"31", 2013, 2, 28},   // no 31 February: the last day
        {u"2012", u"2", u"29", 2012, 2, 29},
        {u" 2006 ", u"12", u"3", 2006, 12, 3},
        {u"2006.7", u"5", u"9.9", 2006, 5, 9}, // fractions are cut
        {u"abc", u"1", u"1", 1, 1, 1},         // no number: year 0, kept at 1
        {u"2000", u"13", u"1", 2000, 12, 1},
        {u"2000", u"0", u"0", 2000, 1, 1},
        {u"2000", u"x", u"", 2000, 1, 1},
        {u"99999999", u"5", u"5", 9999, 5, 5},
    };
    for (const auto &c : cases) {
        const Date d = dateFromFields(QString::fromUtf16(c.y), QString::fromUtf16(c.m), QString::fromUtf16(c.d));
        EXPECT_EQ(d, Date::fromYmd(c.ey, c.em, c.ed))
            << QString::fromUtf16(c.y).toStdString() << '/' << QString::fromUtf16(c.m).toStdString() << '/'
            << QString::fromUtf16(c.d).toStdString();
    }
}

// Trailing letters or a word give 0, and 1e99 is read but held at 1000000.
TEST(DateFields, fieldNumber_isZeroForAnythingButANumber)
{
    EXPECT_EQ(fieldNumber(u"12"_s), 12);
    EXPECT_EQ(fieldNumber(u"-3"_s), -3);
    EXPECT_EQ(fieldNumber(u"12a"_s), 0);
    EXPECT_EQ(fieldNumber(u"nan"_s), 0);
    EXPECT_EQ(fieldNumber(u"1e99"_s), 1000000);
}
