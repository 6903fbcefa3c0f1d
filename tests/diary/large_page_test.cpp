/*
 * Checks the limits and helpers of LargePage. Bodies are built by `lines` and `filled`. Each size
 * limit is tried at its value and one past it: tooLargeForPlainField looks at total characters,
 * line count and the longest line, while tooLargeToEdit looks at total characters alone. excerpt
 * must return an unchanged beginning of the page that never ends on half a surrogate pair, and
 * notice must name the size in KB or MB with one of two phrasings.
 */
#include "diary/large_page.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Joins `count` lines of `length` copies of 'あ' with '\n' and adds no trailing newline, so
// lines(2, 3) has 7 characters and a count of 0 gives an empty string.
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
    // Newlines replace characters at 1000, 2001, …, so the size stays `chars`; filled(2500) has
    // lines of 1000, 1000 and 498.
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
    // The long-line cases put the line first, in the middle, last and alone, so every position of
    // the longest line is covered.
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
    // A line too long for the plain field must still count as editable here.
    EXPECT_FALSE(tooLargeToEdit(lines(1, kMaxLineChars + 1)));
}

TEST(LargePage, excerpt_isThePagesOwnBeginningWithNothingAdded)
{
    using namespace LargePage;
    bool whole = false;
    // Long lines stay whole: a copy of what is shown is the page's text.
    const QString body = lines(1, 3 * 4096 + 5) + u"\nend"_s;
    EXPECT_EQ(excerpt(body, &whole), body);
    EXPECT_TRUE(whole);

    // This body has kExcerptChars * 4 - 1 characters, so the excerpt must stop at exactly
    // kExcerptChars.
    const QString large = lines(kExcerptChars, 3);
    const QString start = excerpt(large, &whole);
    EXPECT_FALSE(whole);
    EXPECT_EQ(start.size(), kExcerptChars);
    EXPECT_TRUE(large.startsWith(start));
}

TEST(LargePage, excerpt_neverSplitsACharacterOutsideTheBasicPlane)
{
    using namespace LargePage;
    // "𠮷" is two UTF-16 units; cut between them, half of it would show.
    const QString body = QString(kExcerptChars - 1, u'a') + u"𠮷𠮷"_s;
    // Index kExcerptChars - 1 holds the high half of the first pair, so a cut at kExcerptChars
    // would keep it; excerpt stops one unit short instead.
    const QString shown = excerpt(body);
    EXPECT_EQ(shown.size(), kExcerptChars - 1);
    EXPECT_FALSE(shown.back().isHighSurrogate());
}

TEST(LargePage, notice_namesTheSizeAndWhetherOnlyTheStartIsShown)
{
    // 20 * 1024 * 1024 bytes must read as "20 MB" and 200 * 1024 as "200 KB"; the second argument
    // chooses which of the two phrases appears.
    EXPECT_TRUE(LargePage::notice(20 * 1024 * 1024, false).contains(u"20 MB"_s));
    EXPECT_TRUE(LargePage::notice(20 * 1024 * 1024, false).contains(u"始めの部分"_s));
    EXPECT_TRUE(LargePage::notice(200 * 1024, true).contains(u"200 KB"_s));
    EXPECT_FALSE(LargePage::notice(200 * 1024, true).contains(u"始めの部分"_s));
    EXPECT_TRUE(LargePage::notice(200 * 1024, true).contains(u"書き換えずに"_s));
}

} // namespace
