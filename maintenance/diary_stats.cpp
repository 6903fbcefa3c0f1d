#include "maintenance/diary_stats.h"

#include "app/page_names.h"
#include "diary/page_file.h"
#include "maintenance/export_backup.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
// A character outside the basic plane takes two UTF-16 units but is one
// character to the writer.
qsizetype characterCount(const QString &text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return text.size() - pairs;
}
} // namespace

std::optional<DiaryStats> computeDiaryStats(const QString &diaryFolder, const Date &today,
                                            const std::function<void(int, int)> &progress)
{
    const QStringList items =
        QDir(diaryFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    DiaryStats s;
    bool any = false;
    const int count = int(items.size());
    for (int i = 1; i <= count; ++i) {
        if (progress && i % 30 == 0)
            progress(i, count);
        const QString &name = items.at(i - 1);
        if (!BOKFIleName(name))
            continue;
        const Date date = Get8KetaToDate(name);
        if (!any)
            s.firstDay = date;
        s.lastDay = date;
        any = true;
        ++s.pages;
        const int n = int(characterCount(OnlyTYomi(diaryFolder + u'/' + name)));
        s.total += n;
        // A later page of equal length takes the name and is marked as one of several.
        if (n >= s.longest) {
            s.longestDate = shortDateText(date) + (n == s.longest ? u" a.o.d."_s : QString());
            s.longest = n;
        }
        if (n <= s.shortest) {
            s.shortestDate = shortDateText(date) + (n == s.shortest ? u" a.o.d."_s : QString());
            s.shortest = n;
        }
    }
    if (!any)
        return std::nullopt;
    s.days = today.dayNumber() - s.firstDay.dayNumber() + 1;
    return s;
}

namespace {
// Tenths shown as a plain decimal: 1234 → "123.4", 100 → "10".
QString tenths(qint64 value)
{
    const qint64 whole = value / 10;
    const qint64 digit = value % 10 < 0 ? -(value % 10) : value % 10;
    QString text = (value < 0 && whole == 0 ? u"-"_s : QString()) + QString::number(whole);
    if (digit != 0)
        text += u'.' + QString::number(digit);
    return text;
}
} // namespace

QString diaryStatsText(const DiaryStats &s, const QString &title, const QString &author)
{
    // A wide intermediate keeps very long diaries from overflowing, and a
    // zero divisor (first page dated tomorrow) shows 0 rather than failing.
    const qint64 a = s.pages > 0 ? s.total * 10 / s.pages : 0;
    const qint64 r = s.days != 0 ? qint64(s.pages) * 1000 / s.days : 0;
    const QChar cr = u'\r';
    QString t;
    t += title + cr;
    t += author + cr;
    t += shortDateText(s.firstDay) + cr;
    t += shortDateText(s.lastDay) + cr;
    t += QString::number(s.total) + cr;
    t += tenths(a) + u" (字/日)"_s + cr;
    t += QString::number(s.longest) + u'（' + s.longestDate + u'）' + cr;
    t += QString::number(s.shortest) + u'（' + s.shortestDate + u'）' + cr;
    t += tenths(r) + u" ％（"_s + QString::number(s.pages) + u"日/"_s + QString::number(s.days) + u"日中）"_s + cr;
    return t;
}

QString diaryStatsLabels()
{
    return u"日記帳名\r作者\r最初の日\r最後の日\r総文字数\r平均\r最多\r最少\r日記入率"_s;
}

QString diaryStatsEmptyText()
{
    return u"\r\r\r              tabula rasa"_s;
}
