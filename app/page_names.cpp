/*
 * Converts between dates and eight-digit page names, checks which names count as pages, and
 * formats weekday, weather and date texts. Page names are built by GetDate8Keta() and read back by
 * Get8KetaToDate(); BOKFIleName() decides whether a name can be a page at all. The page range and
 * the two "no page" dates are fixed values the windows compare against. Every function is a pure
 * computation on its arguments, apart from the weekday table built once on first use.
 */
#include "app/page_names.h"

#include <QLocale>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Built once on first call; index 0 is Sunday, so callers subtract 1 from the weekday numbers 1…7.
const std::array<QString, 7> &weekdayLetters()
{
    static const std::array<QString, 7> letters = {u"日"_s, u"月"_s, u"火"_s, u"水"_s,
                                                   u"木"_s, u"金"_s, u"土"_s};
    return letters;
}

} // namespace

// Worked examples: "-0123" drops the sign, reads 123 and returns -123. "1234567890" stops before
// the tenth digit, because value is 123456789 by then, which is above 99999999.
int ValueOfText(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9' || value > 99999999)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// Pads only single digits: 7 gives "07" and 10 gives "10".
QString ZeroSet(int n)
{
    if (n < 10)
        return u"0"_s + QString::number(n);
    return QString::number(n);
}

// The year is padded to four digits by hand: year 5, March 7 gives "0005" + "03" + "07" =
// "00050307".
QString GetDate8Keta(const Date &date)
{
    const int y = date.year();
    QString year;
    if (y < 10)
        year = u"000"_s;
    else if (y < 100)
        year = u"00"_s;
    else if (y < 1000)
        year = u"0"_s;
    year += QString::number(y);
    return year + ZeroSet(date.month()) + ZeroSet(date.day());
}

Date Get8KetaToDate(const QString &name)
{
    if (name.size() != 8)
        return Date::fromYmd(2037, 12, 31);
    const QStringView view(name);
    // Example: "20051399" reads year 2005 and month 13, clamped to 12; day 99 is handed as it
    // stands to Date::fromYmd.
    const int year = std::clamp(ValueOfText(view.mid(0, 4)), 1, 9999);
    const int month = std::clamp(ValueOfText(view.mid(4, 2)), 1, 12);
    const int day = ValueOfText(view.mid(6, 2));
    return Date::fromYmd(year, month, day);
}

bool BOKFIleName(const QString &name)
{
    if (name.size() != 8)
        return false;
    for (const QChar c : name) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // The loop above has already ruled out signs and non-digits, so this is the plain eight-digit
    // number.
    const int value = ValueOfText(name);
    // For example, "18991231" is at or below the lower bound and "20991231" at or above the upper
    // one, so both fail before the calendar check.
    if (value <= 19000000 || value >= 20990000)
        return false;
    // A name that is no real day (month 13, 30 February) would come back as
    // another day's name and could trap the page scans on one date.
    const int year = value / 10000;
    const int month = value / 100 % 100;
    const int day = value % 100;
    return QDate::isValid(year, month, day);
}

Date PageRangeFirst()
{
    return Date::fromYmd(kPageFirstYear, 1, 1);
}

Date PageRangeLast()
{
    return Date::fromYmd(kPageLastYear, 12, 31);
}

Date ClampToPageRange(const Date &date)
{
    // An invalid date is treated like one before the range and maps to 1 January 1950.
    if (!date.isValid() || date < PageRangeFirst())
        return PageRangeFirst();
    if (date > PageRangeLast())
        return PageRangeLast();
    return date;
}

Date NoPrevDate()
{
    return Date::fromYmd(1904, 1, 1);
}

Date NoNextDate()
{
    return Date::fromYmd(2037, 12, 31);
}

QString ConvNumToYobi(int number, int kind)
{
    // The table holds only the Japanese letters, so every kind other than 1 gives an empty text.
    if (kind != 1 || number < 1 || number > 7)
        return QString();
    return weekdayLetters()[number - 1];
}

int ConvYobiToNum(const QString &letter, int kind)
{
    if (kind != 1)
        return -1;
    const auto &letters = weekdayLetters();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i] == letter)
            return int(i) + 1;
    }
    return -1;
}

QString GetTenkiTxt(int code)
{
    static const std::array<QString, 7> names = {u"晴"_s,     u"晴／曇"_s, u"曇"_s,  u"曇／雨"_s,
                                                 u"雨"_s,     u"雪"_s,     u"不明"_s};
    // Codes 0, 8 and any negative code all give "なし".
    if (code < 1 || code > 7)
        return u"なし"_s;
    return names[std::size_t(code - 1)];
}

namespace dateModule {

QString fennelJapYoubi(const Date &date)
{
    // Without this check an invalid date could hand an out-of-range number to ConvNumToYobi; this
    // way it gets an empty text early.
    if (!date.isValid())
        return QString();
    return ConvNumToYobi(date.dayOfWeek(), 1);
}

QString fennelLongDate(const Date &date)
{
    return QString::number(date.year()) + u"年"_s + QString::number(date.month()) + u"月"_s +
           QString::number(date.day()) + u"日（"_s + fennelJapYoubi(date) + u"）"_s;
}

QString fennelShortDate(const Date &date)
{
    return QString::number(date.year()) + u"."_s + QString::number(date.month()) + u"."_s +
           QString::number(date.day());
}

} // namespace dateModule

// Reads the system locale on every call, so a locale change takes effect on the next date written.
QString systemShortDate(const Date &date)
{
    return QLocale::system().toString(date.toQDate(), QLocale::ShortFormat);
}
