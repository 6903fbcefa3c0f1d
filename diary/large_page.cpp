/*
 * Size tests and status-line texts for pages beyond what the body fields take. The tests count
 * characters, lines and line lengths of a body with "\n" between lines, and the two message
 * builders turn a page's length or file size into the Japanese text the window shows.
 */
#include "diary/large_page.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LargePage {

bool tooLargeToEdit(QStringView body)
{
    return body.size() > kMaxEditChars;
}

bool tooLargeForPlainField(QStringView body)
{
    // The whole-page count is checked first, so an oversized page is refused without scanning its
    // lines.
    if (body.size() > kMaxChars)
        return true;
    qsizetype lines = 1;
    qsizetype lineStart = 0;
    // Each "\n" closes the line from lineStart to i, whose length is i - lineStart; lines starts
    // at 1 and is raised for the line that opens after each "\n".
    for (qsizetype i = body.indexOf(u'\n'); i >= 0; i = body.indexOf(u'\n', i + 1)) {
        if (i - lineStart > kMaxLineChars || ++lines > kMaxLines)
            return true;
        lineStart = i + 1;
    }
    // The last line, after the final "\n" (or the whole body when there is none), is measured
    // here.
    return body.size() - lineStart > kMaxLineChars;
}

QString excerpt(QStringView body, bool *whole)
{
    qsizetype size = std::min(body.size(), kExcerptChars);
    // The cut is moved back one place so the excerpt never ends on the first half of a surrogate
    // pair.
    if (size < body.size() && size > 0 && body.at(size - 1).isHighSurrogate())
        --size;
    if (whole)
        *whole = size == body.size();
    return body.first(size).toString();
}

QString tooLargeToSave(qsizetype chars)
{
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    return u"ページが長すぎるため保存しません（"_s + numbers.toString(qlonglong(chars)) +
           u" 文字。保存できるのは "_s + numbers.toString(qlonglong(kMaxEditChars)) +
           u" 文字まで）。短くしてから保存してください。"_s;
}

QString notice(qint64 bytes, bool whole)
{
    // Half a megabyte is added so the count rounds to the nearest: 1,572,864 bytes gives 2 MB.
    // Below 524,288 bytes it is 0 and the size goes in KB, rounded the same way: 1,536 bytes gives
    // 2 KB.
    const qint64 megabytes = (bytes + 512 * 1024) / (1024 * 1024);
    const QString size = megabytes > 0 ? QString::number(megabytes) + u" MB"_s
                                       : QString::number((bytes + 512) / 1024) + u" KB"_s;
    return u"このページは大きすぎるため（"_s + size + u"）、"_s +
           (whole ? u"読むだけの表示にしています（長い行は区切って表示）。"_s
                  : u"始めの部分だけを読むだけの表示にしています。"_s) +
           u"ページは書き換えずにそのままにします。"_s;
}

} // namespace LargePage
