/*
 * Tests the two conversions between Shift-JIS bytes and QString. Each table case must decode to
 * its text and encode back to the same bytes. A byte that cannot be decoded turns into U+FFFD
 * while the text around it survives. Encoding text with any character outside Shift-JIS gives no
 * value.
 */
#include "platform/shift_jis.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SjisCase
{
    const char *name;
    QByteArray sjis;
    QString text;
};

const SjisCase kCases[] = {
    {"ascii", QByteArray("Osaka 12"), u"Osaka 12"_s},
    {"kanji", QByteArray("\x93\xFA\x8B\x4C"), u"日記"_s},
    {"halfwidth kana", QByteArray("\xB1\xB2"), u"ｱｲ"_s},
    {"NEC circled digit", QByteArray("\x87\x40"), u"①"_s},
    {"wave dash as the predecessor typed it", QByteArray("\x81\x60"), u"～"_s},
    {"empty", QByteArray(), QString()},
};

} // namespace

TEST(ShiftJis, decodesAndEncodesTheSameTextBothWays)
{
    for (const SjisCase &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SSjisToUtf8(c.sjis), c.text);
        // Encoding returns an optional, so the round trip has to check that a value came back
        // before comparing bytes. For the empty case, empty text gives empty bytes.
        const auto back = Utf8ToSSjis(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.sjis);
    }
}

TEST(ShiftJis, undecodableByteBecomesReplacementAndTheRestSurvives)
{
    // 0xFF is no Shift-JIS byte; a lead byte cut off at the end neither.
    EXPECT_EQ(SSjisToUtf8(QByteArray("\x93\xFA\xFF\x8B\x4C")), u"日\uFFFD記"_s);
    EXPECT_EQ(SSjisToUtf8(QByteArray("\x93\xFA\x93")), u"日\uFFFD"_s);
}

TEST(ShiftJis, textOutsideShiftJisCannotBeEncoded)
{
    // One character with no Shift-JIS form, here the emoji, makes the whole conversion fail, even
    // though the kanji before it could be encoded.
    EXPECT_FALSE(Utf8ToSSjis(u"日記 😀"_s).has_value());
    EXPECT_FALSE(Utf8ToSSjis(u"한국어"_s).has_value());
}
