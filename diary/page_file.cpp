#include "diary/page_file.h"

#include <QFile>
#include <QStringDecoder>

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
    QString text = body;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    text.replace(QChar(QChar::LineSeparator), u'\n');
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
