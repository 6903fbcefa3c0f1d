/*
 * Reads and writes page files, UTF-8 text whose line ends the program writes as CR, while the body
 * in memory has "\n". Decoding turns every CR, LF, CR LF, U+2028 and U+2029 into "\n" and records
 * in a StoredForm each place whose stored line end was anything but a lone CR. storedTextAfterEdit
 * writes an edited body back, keeping those recorded line ends outside the edited stretch and CR
 * everywhere else. noteShownText adds places where a field showed different characters,
 * readPageHead reads just the start of a file while counting its length, and encodePageText writes
 * a body with CR alone.
 */
#include "diary/page_file.h"

#include "platform/regular_file.h"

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

// The body of a decoded page, and where its file's line ends are not CR.
QString bodyOf(const QString &text, StoredForm &form)
{
    form.spots.clear();
    const auto isBreak = [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    const QChar *in = text.constData();
    const QChar *const end = in + text.size();
    const QChar *first = std::find_if(in, end, isBreak);
    // A page with no line break at all is returned as decoded, with no spots.
    if (first == end)
        return text;
    // The body is never longer than the text, as a CR LF pair shrinks to one "\n", so the buffer
    // is sized to the text and cut to length at the end.
    QString body(text.size(), Qt::Uninitialized);
    QChar *const start = body.data();
    QChar *out = std::copy(in, first, start);
    for (in = first; in != end; ++in) {
        if (!isBreak(*in)) {
            *out++ = *in;
            continue;
        }
        StoredForm::Spot spot;
        // A spot's position is the index of its "\n" in the body, not in the file.
        spot.at = out - start;
        spot.stored[0] = in->unicode();
        // A CR LF pair is taken as one line end, and its LF is stored as the spot's second
        // character.
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n')
            spot.stored[1] = (++in)->unicode();
        // A lone CR is the program's own form and needs no spot. Example: "a\r\nb\rc" gives
        // "a\nb\nc" with one spot, at 1, holding CR LF.
        if (spot.size() == 2 || *in != u'\r')
            form.spots.push_back(spot);
        *out++ = u'\n';
    }
    body.truncate(out - start);
    return body;
}

// Appends `run` written the program's way: CR for every "\n".
void appendRun(QString &out, QStringView run)
{
    const qsizetype from = out.size();
    out.append(run);
    QChar *const begin = out.data() + from;
    // Only the characters just appended are rewritten, so earlier output, with its stored line
    // ends, is left as it is.
    std::replace(begin, begin + run.size(), QChar(u'\n'), QChar(u'\r'));
}

} // namespace

QString normalizeBody(const QString &body)
{
    // One pass over the page: "\r\n", "\r", U+2029 and U+2028 each become
    // "\n". A page already in that form is shared, not copied.
    const auto isBreak = [](QChar c) {
        // A lone "\n" is already in the body's form; it is copied as it stands once another break
        // forces the copy.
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
            // A CR followed by LF is written as a single "\n": "x\r\ny" becomes "x\ny".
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
    page.body = bodyOf(decodeUtf8(bytes, &page.lossy), page.form);
    return page;
}

bool noteShownText(StoredForm &form, const QString &given, const QString &shown)
{
    // When the lengths differ, characters cannot be matched place by place, so nothing is noted.
    if (given.size() != shown.size())
        return false;
    // An unchanged text leaves the form as it is.
    if (given == shown)
        return true;
    std::vector<StoredForm::Spot> spots;
    auto known = form.spots.cbegin();
    const QChar *const a = given.constData();
    const QChar *const b = shown.constData();
    const qsizetype size = given.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Known spots before i are copied over first, so the list stays ordered by position.
        while (known != form.spots.cend() && known->at < i)
            spots.push_back(*known++);
        if (known != form.spots.cend() && known->at == i) {
            spots.push_back(*known++);
        } else if (a[i] != b[i]) {
            StoredForm::Spot spot;
            spot.at = i;
            // Where the field showed something else, the file keeps what was given: a given "\n"
            // as CR, any other character as itself.
            spot.stored[0] = a[i] == u'\n' ? u'\r' : a[i].unicode();
            spots.push_back(spot);
        }
    }
    // Spots at or past the end of the text are kept.
    spots.insert(spots.end(), known, form.spots.cend());
    form.spots = std::move(spots);
    return true;
}

QString storedTextAfterEdit(const QString &before, const QString &after, StoredForm &form)
{
    const qsizetype common = std::min(before.size(), after.size());
    const QChar *const b = before.constData();
    const QChar *const a = after.constData();
    const qsizetype prefix = std::mismatch(b, b + common, a).first - b;
    qsizetype suffix = 0;
    // The suffix never reaches into the prefix. Example: before "ab\ncd", after "abX\ncd": the
    // prefix is 2 and the suffix 3, so only "X" is new; tail is 2 and shift is 1, so a spot at 2
    // moves to 3.
    while (suffix < common - prefix && b[before.size() - 1 - suffix] == a[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype tail = before.size() - suffix;
    const qsizetype shift = after.size() - before.size();

    QString out;
    // Each spot can add at most one character, the second of a CR LF pair.
    out.reserve(after.size() + qsizetype(form.spots.size()));
    std::vector<StoredForm::Spot> spots;
    auto spot = form.spots.cbegin();
    const auto putStored = [&](qsizetype from, qsizetype to, qsizetype moveBy) {
        qsizetype i = from;
        for (; spot != form.spots.cend() && spot->at < to; ++spot) {
            appendRun(out, QStringView(b + i, spot->at - i));
            // A lone LF right after a CR would read back as one line end
            // with it, where the user sees two: it is written as a CR.
            if (spot->stored[0] == u'\n' && spot->size() == 1 && out.endsWith(u'\r')) {
                // The spot is dropped: written as CR, the line end needs no record.
                out.append(u'\r');
            } else {
                out.append(QStringView(spot->stored, spot->size()));
                StoredForm::Spot moved = *spot;
                moved.at += moveBy;
                spots.push_back(moved);
            }
            // The body's "\n" that the spot stands for is skipped.
            i = spot->at + 1;
        }
        appendRun(out, QStringView(b + i, to - i));
    };
    putStored(0, prefix, 0);
    appendRun(out, QStringView(a + prefix, after.size() - suffix - prefix));
    // Spots inside the edited stretch are dropped, so every line end there is written as CR.
    while (spot != form.spots.cend() && spot->at < tail)
        ++spot;
    // Spots after the edit keep their stored form and move by the change in length.
    putStored(tail, before.size(), shift);
    form.spots = std::move(spots);
    return out;
}

PageHead readPageHead(int fd, qsizetype limit, qsizetype headChars)
{
    PageHead page;
    // Stateful: a character cut between two pieces is read whole.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // CR LF pairs at most halve the text as read.
    const qsizetype rawNeed = 2 * headChars + 2;
    QString raw;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    qsizetype count = 0;
    bool lastCr = false;
    page.beyond = limit < 0;
    // The loop goes on while the length is still being counted or the head is still short of
    // rawNeed, and stops at the end of the file; a negative limit skips the counting.
    while (!page.beyond || raw.size() < rawNeed) {
        const ssize_t n = regularFileReadCall()(fd, piece.data(), size_t(piece.size()));
        // A read interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A read error leaves the function before ok is set.
        if (n < 0)
            return page;
        if (n == 0)
            break;
        const QString text = decoder.decode(QByteArrayView(piece.constData(), n));
        if (raw.size() < rawNeed)
            raw.append(QStringView(text).first(std::min(text.size(), rawNeed - raw.size())));
        if (!page.beyond) {
            for (const QChar c : text) {
                // An LF right after a CR is not counted, as decoding makes CR LF one "\n", so the
                // count matches the body's length.
                if (c != u'\n' || !lastCr)
                    ++count;
                lastCr = c == u'\r';
            }
            page.beyond = count > limit;
        }
    }
    page.ok = true;
    page.lossy = decoder.hasError();
    page.head = normalizeBody(raw);
    if (page.head.size() > headChars)
        page.head.truncate(page.head.at(headChars - 1).isHighSurrogate() ? headChars - 1 : headChars);
    return page;
}

QByteArray encodePageText(const QString &body)
{
    QString text = normalizeBody(body);
    // The result carries no stored form: every line end is written as CR.
    text.replace(u'\n', u'\r');
    return text.toUtf8();
}

QString OnlyTYomi(const QString &path)
{
    bool lossy = false;
    // The text comes back with its line ends as stored; whether decoding lost anything is not
    // reported.
    return decodeUtf8(readRegularFile(path), &lossy);
}
