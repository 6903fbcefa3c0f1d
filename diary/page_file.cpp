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
    // Stateless: a sequence cut off at the end of the file counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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

QByteArray readRegularFile(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    if (path.isEmpty())
        return QByteArray();
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    QByteArray data;
    struct stat info;
    bool good = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (good) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                good = false;
                break;
            }
            data.append(buffer, n);
        }
    }
    ::close(fd);
    if (!good)
        return QByteArray();
    if (ok)
        *ok = true;
    return data;
}

QString OnlyTYomi(const QString &path)
{
    bool lossy = false;
    return decodeUtf8(readRegularFile(path), &lossy);
}
