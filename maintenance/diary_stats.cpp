#include "maintenance/diary_stats.h"

#include "app/page_names.h"
#include "diary/page_folder.h"
#include "diary/page_threads.h"
#include "maintenance/export_backup.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The characters of bytes that are strict UTF-8 (no overlong form, no
// surrogate, nothing above U+10FFFF, nothing cut off: what the decoder takes
// as valid), or -1 when they are not. Checked and counted in one pass: the
// library's check followed by a count of its own took a quarter of the
// statistics' time. Most of a Japanese page is three-byte characters whose
// lead (E1…EC, EE, EF) can be neither overlong nor a surrogate; they take
// the short way.
qint64 strictUtf8Characters(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    qint64 n = 0;
    while (p < end) {
        const unsigned c = *p;
        ++n;
        if (c < 0x80) {
            ++p;
            continue;
        }
        const qsizetype left = end - p;
        const auto follows = [p, left](qsizetype k) { return k < left && (p[k] & 0xC0) == 0x80; };
        if (c >= 0xE1 && c <= 0xEF && c != 0xED) {
            if (!follows(1) || !follows(2))
                return -1;
            p += 3;
        } else if (c >= 0xC2 && c < 0xE0) {
            if (!follows(1))
                return -1;
            p += 2;
        } else if (c == 0xE0 || c == 0xED) {
            if (!follows(1) || !follows(2) || (c == 0xE0 ? p[1] < 0xA0 : p[1] >= 0xA0))
                return -1;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (!follows(1) || !follows(2) || !follows(3) || (c == 0xF0 && p[1] < 0x90) ||
                (c == 0xF4 && p[1] >= 0x90))
                return -1;
            p += 4;
        } else {
            return -1;
        }
    }
    return n;
}

// Characters of a page as stored, a character outside the basic plane
// counting once. Valid UTF-8 is counted on its bytes; anything else is
// counted as the decoder reads it, each unreadable piece as one character.
qint64 characterCountOf(const QByteArray &bytes)
{
    if (const qint64 n = strictUtf8Characters(bytes); n >= 0)
        return n;
    const QString text = QString::fromUtf8(bytes);
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

std::optional<DiaryStats> computeDiaryStats(const QString &diaryFolder, const Date &today,
                                            const std::function<void(int, int)> &progress)
{
    const PageFolder folder(diaryFolder);
    int items = 0;
    const std::vector<int> pages = folder.pages(&items);
    if (pages.empty())
        return std::nullopt;
    DiaryStats s;
    s.firstDay = PageNumber::toDate(pages.front());
    s.lastDay = PageNumber::toDate(pages.back());
    const int count = int(pages.size());
    // The pages are read and counted on a few threads at once, in runs:
    // reading thousands of small files is mostly the system's work per
    // file, which runs side by side. This thread takes the counts in page
    // order as the runs are done and tells the progress as before.
    std::vector<int> counts(pages.size());
    // The progress display counts every item of the folder, pages or not,
    // and moves at every 30th; the pages are spread over the items.
    int nextTell = 30;
    onPageThreadsInOrder(
        folder, count,
        [&](const PageFolder &pageFolder, QByteArray &bytes, int, int first, int end) {
            for (int i = first; i < end; ++i) {
                // A page that cannot be read counts as an empty one.
                counts[size_t(i)] = pageFolder.read(pages[size_t(i)], bytes) ? int(characterCountOf(bytes)) : 0;
            }
        },
        [&](int, int first, int end) {
            for (int i = first + 1; i <= end; ++i) {
                for (const int at = int(qint64(i) * items / count); progress && at >= nextTell; nextTell += 30)
                    progress(nextTell, items);
                const int number = pages[size_t(i - 1)];
                ++s.pages;
                const int n = counts[size_t(i - 1)];
                s.total += n;
                // A later page of equal length takes the name and is marked as one of several.
                if (n >= s.longest || n <= s.shortest) {
                    const QString date = systemShortDate(PageNumber::toDate(number));
                    if (n >= s.longest) {
                        s.longestDate = date + (n == s.longest ? u" a.o.d."_s : QString());
                        s.longest = n;
                    }
                    if (n <= s.shortest) {
                        s.shortestDate = date + (n == s.shortest ? u" a.o.d."_s : QString());
                        s.shortest = n;
                    }
                }
            }
        });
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
    t += systemShortDate(s.firstDay) + cr;
    t += systemShortDate(s.lastDay) + cr;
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
