#include "diary/page_file.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString decodeUtf8(const QByteArray &bytes, bool *lossy)
{
    // Stateless: a sequence cut off at the end of the file counts as an error
    // too. A leading U+FEFF is text the user wrote (this program never
    // writes a byte-order mark), so it stays.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    *lossy = decoder.hasError();
    return text;
}

} // namespace

QString normalizeBody(const QString &body)
{
    // One pass over the page: "\r\n", "\r", U+2029 and U+2028 each become
    // "\n". A page already in that form is shared, not copied.
    const auto isBreak = [](QChar c) {
        return c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    const QChar *in = body.constData();
    const QChar *const end = in + body.size();
    const QChar *first = std::find_if(in, end, isBreak);
    if (first == end)
        return body;
    QString text(body.size(), Qt::Uninitialized);
    QChar *out = std::copy(in, first, text.data());
    for (in = first; in != end; ++in) {
        if (*in == u'\r') {
            if (in + 1 != end && in[1] == u'\n')
                ++in;
            *out++ = u'\n';
        } else {
            *out++ = isBreak(*in) ? QChar(u'\n') : *in;
        }
    }
    text.truncate(out - text.constData());
    return text;
}

DecodedPage decodePageBytes(const QByteArray &bytes)
{
    DecodedPage page;
    page.body = normalizeBody(decodeUtf8(bytes, &page.lossy));
    return page;
}

QByteArray encodePageText(const QString &body)
{
    QString text = normalizeBody(body);
    text.replace(u'\n', u'\r');
    return text.toUtf8();
}

QString OnlyTYomi(const QString &path)
{
    bool lossy = false;
    return decodeUtf8(readRegularFile(path), &lossy);
}
