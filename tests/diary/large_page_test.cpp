#include "diary/large_page.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString lines(qsizetype count, qsizetype length)
{
    QString text;
    const QString line = QString(length, u'あ');
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text += u'\n';
        text += line;
    }
    return text;
}

// `chars` characters in lines of 1,000.
QString filled(qsizetype chars)
{
    QString text(chars, u'a');
    for (qsizetype i = 1000; i < chars; i += 1001)
        text[i] = u'\n';
    return text;
}

struct SizeCase
{
    const char *what;
    QString body;
    bool tooLarge;
};

TEST(LargePage, tooLargeForPlainField_bySizeLinesAndTheLongestLine)
{
    using namespace LargePage;
    const SizeCase cases[] = {
        {"empty", QString(), false},
        {"a usual page", lines(30, 40), false},
        {"every character allowed", filled(kMaxChars), false},
        {"one character more", filled(kMaxChars + 1), true},
        {"every line allowed", lines(kMaxLines, 1), false},
        {"one line more", lines(kMaxLines + 1, 1), true},
        {"the longest line allowed, first", lines(1, kMaxLineChars) + u"\nb"_s, false},
        {"a longer line, first", lines(1, kMaxLineChars + 1) + u"\nb"_s, true},
        {"a longer line, in the middle", u"a\n"_s + lines(1, kMaxLineChars + 1) + u"\nb"_s, true},
        {"a longer line, last", u"a\n"_s + lines(1, kMaxLineChars + 1), true},
        {"one long line alone", lines(1, kMaxLineChars + 1), true},
    };
    for (const SizeCase &c : cases)
        EXPECT_EQ(tooLargeForPlainField(c.body), c.tooLarge) << c.what;
}

TEST(LargePage, tooLargeToEdit_beyondTwentyMegabytesOfText)
{
    using namespace LargePage;
    EXPECT_FALSE(tooLargeToEdit(QString(kMaxEditChars, u'a')));
    EXPECT_TRUE(tooLargeToEdit(QString(kMaxEditChars + 1, u'a')));
    EXPECT_FALSE(tooLargeToEdit(lines(1, kMaxLineChars + 1)));
}

TEST(LargePage, excerpt_breaksLongLinesForTheEyeAndStopsAtItsLength)
{
    using namespace LargePage;
    bool whole = false;
    const QString body = lines(1, kExcerptLineChars * 2 + 5) + u"\nend"_s;
    const QString shown = excerpt(body, &whole);
    EXPECT_TRUE(whole);
    const QStringList parts = shown.split(u'\n');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].size(), kExcerptLineChars);
    EXPECT_EQ(parts[1].size(), kExcerptLineChars);
    EXPECT_EQ(parts[2].size(), 5);
    EXPECT_EQ(parts[3], u"end"_s);
    // Only line breaks were added: taken away, the page is there unchanged.
    EXPECT_EQ(QString(shown).remove(u'\n'), QString(body).remove(u'\n'));

    const QString large = lines(kExcerptChars, 3);
    const QString start = excerpt(large, &whole);
    EXPECT_FALSE(whole);
    EXPECT_GE(start.size(), kExcerptChars);
    EXPECT_LT(start.size(), kExcerptChars + 2);
    EXPECT_TRUE(large.startsWith(start));
}

TEST(LargePage, excerpt_neverSplitsACharacterOutsideTheBasicPlane)
{
    using namespace LargePage;
    // "𠮷" is two UTF-16 units; a break between them would show two broken
    // halves.
    QString body = QString(kExcerptLineChars - 1, u'a') + u"𠮷𠮷"_s;
    const QString shown = excerpt(body);
    for (const QString &part : shown.split(u'\n')) {
        ASSERT_FALSE(part.isEmpty());
        EXPECT_FALSE(part.front().isLowSurrogate());
        EXPECT_FALSE(part.back().isHighSurrogate());
    }
}

TEST(LargePage, notice_namesTheSizeAndWhetherOnlyTheStartIsShown)
{
    EXPECT_TRUE(LargePage::notice(20 * 1024 * 1024, false).contains(u"20 MB"_s));
    EXPECT_TRUE(LargePage::notice(20 * 1024 * 1024, false).contains(u"始めの部分"_s));
    EXPECT_TRUE(LargePage::notice(200 * 1024, true).contains(u"200 KB"_s));
    EXPECT_FALSE(LargePage::notice(200 * 1024, true).contains(u"始めの部分"_s));
    EXPECT_TRUE(LargePage::notice(200 * 1024, true).contains(u"書き換えずに"_s));
}

} // namespace
