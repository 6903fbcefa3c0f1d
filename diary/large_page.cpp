#include "diary/large_page.h"

using namespace Qt::StringLiterals;

namespace LargePage {

bool tooLargeToEdit(QStringView body)
{
    return body.size() > kMaxEditChars;
}

bool tooLargeForPlainField(QStringView body)
{
    if (body.size() > kMaxChars)
        return true;
    qsizetype lines = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = body.indexOf(u'\n'); i >= 0; i = body.indexOf(u'\n', i + 1)) {
        if (i - lineStart > kMaxLineChars || ++lines > kMaxLines)
            return true;
        lineStart = i + 1;
    }
    return body.size() - lineStart > kMaxLineChars;
}

QString excerpt(QStringView body, bool *whole)
{
    QString shown;
    shown.reserve(kExcerptChars + kExcerptChars / kExcerptLineChars + 1);
    qsizetype column = 0;
    qsizetype i = 0;
    for (; i < body.size() && shown.size() < kExcerptChars; ++i) {
        const QChar c = body.at(i);
        if (c == u'\n') {
            column = 0;
        } else if (column == kExcerptLineChars && !c.isLowSurrogate()) {
            shown += u'\n';
            column = 0;
        }
        if (c != u'\n')
            ++column;
        shown += c;
    }
    if (whole)
        *whole = i == body.size();
    return shown;
}

QString notice(qint64 bytes, bool whole)
{
    const qint64 megabytes = (bytes + 512 * 1024) / (1024 * 1024);
    const QString size = megabytes > 0 ? QString::number(megabytes) + u" MB"_s
                                       : QString::number((bytes + 512) / 1024) + u" KB"_s;
    return u"このページは大きすぎるため（"_s + size + u"）、"_s +
           (whole ? u"読むだけの表示にしています（長い行は区切って表示）。"_s
                  : u"始めの部分だけを読むだけの表示にしています。"_s) +
           u"ページは書き換えずにそのままにします。"_s;
}

} // namespace LargePage
