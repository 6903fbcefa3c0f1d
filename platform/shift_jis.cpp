/*
 * Converts between CP932 bytes and Qt strings through iconv, always by way of UTF-8. Each call
 * opens its own converter and closes it before returning. Only SSjisToUtf8 passes lenient, so only
 * it turns bad bytes into U+FFFD.
 */
#include "platform/shift_jis.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One conversion pass through iconv. `lenient` skips an undecodable byte
// and writes U+FFFD in its place; otherwise any such byte fails the pass.
std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &in, bool lenient)
{
    iconv_t cd = iconv_open(to, from);
    // With no CP932 converter on the system every function gives nothing, and SSjisToUtf8 gives an
    // empty string.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    QByteArray out;
    // Four output bytes per input byte plus 16 is a first guess; should it fall short, E2BIG
    // doubles the buffer and the pass goes on where it stopped.
    out.resize(in.size() * 4 + 16);
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    bool failed = false;

    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL (a lead byte cut off at the end).
        if (!lenient) {
            failed = true;
            break;
        }
        static const char replacement[] = "\xEF\xBF\xBD";
        if (outLeft < 3) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() + 16);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        for (char c : {replacement[0], replacement[1], replacement[2]})
            *outPtr++ = c;
        outLeft -= 3;
        // Only one byte is skipped: in a bad two-byte pair the second byte is then tried as a
        // character of its own.
        ++inPtr;
        --inLeft;
    }
    iconv_close(cd);
    if (failed)
        return std::nullopt;
    out.resize(outPtr - out.data());
    return out;
}

} // namespace

QString SSjisToUtf8(const QByteArray &sjis)
{
    const auto utf8 = convert("UTF-8", "CP932", sjis, true);
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}

std::optional<QString> SSjisToUtf8Exact(const QByteArray &sjis)
{
    const auto utf8 = convert("UTF-8", "CP932", sjis, false);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

std::optional<QByteArray> Utf8ToSSjis(const QString &text)
{
    return convert("CP932", "UTF-8", text.toUtf8(), false);
}
