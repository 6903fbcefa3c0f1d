/*
 * Tests readImportText, which reads a whole device into an ImportedText with ok, text and reason.
 * UTF-8 input is accepted with CR and CRLF line ends turned into LF and a leading byte-order mark
 * dropped. Data with NUL bytes, non-UTF-8 or cut-off sequences, input over kMaxImportBytes, and a
 * file that cannot be opened are refused with empty text and a non-empty reason.
 */
#include "menus/text_import.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

ImportedText importOf(const QByteArray &bytes)
{
    // QBuffer needs a non-const QByteArray, so the argument is copied. The buffer is handed over
    // unopened.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return readImportText(buffer);
}

TEST(TextImport, textFilesComeInWithUnixLineEnds)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", u""_s},
        {"\xE6\x99\xB4\xE3\x82\x8C\r\nrain\rsnow\n", u"晴れ\nrain\nsnow\n"_s},
        {"\xEF\xBB\xBFwith mark", u"with mark"_s},
    };
    for (const auto &c : cases) {
        const ImportedText got = importOf(c.bytes);
        EXPECT_TRUE(got.ok);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(TextImport, filesThatAreNotUtf8TextAreRefusedWithAReason)
{
    const QByteArray cases[] = {
        QByteArray("PNG\0\0\0binary", 12),
        QByteArray("\x93\xFA\x8B\x4C"), // Shift-JIS
        QByteArray("cut short \xE6\x99"),
    };
    for (const QByteArray &bytes : cases) {
        const ImportedText got = importOf(bytes);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(got.text.isEmpty());
        EXPECT_FALSE(got.reason.isEmpty());
    }
}

TEST(TextImport, aFileTooLargeForAPageIsRefused)
{
    // One byte past kMaxImportBytes, the smallest input that must be refused for its size.
    const ImportedText got = importOf(QByteArray(kMaxImportBytes + 1, 'a'));
    EXPECT_FALSE(got.ok);
}

TEST(TextImport, aMissingFileIsRefused)
{
    QFile missing(u"/nonexistent/diary/import.txt"_s);
    EXPECT_FALSE(readImportText(missing).ok);
}

} // namespace
