/*
 * Checks the LongText model's line and segment index against a plain QString kept beside it.
 * expectIndexMatches splits the reference at newlines and walks the lines, checking each line's
 * start, its length, line lookup at both of its ends, its first segment number and the
 * segment-to-line map, so any drift after an edit shows at the first wrong line. The random test
 * applies hundreds of replaces to both the model and the reference, checking after each one. The
 * other tests check how lines are cut into segments of at most kSegment units.
 */
#include "app/long_text.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Checks every query of the model against the plain text it should hold.
void expectIndexMatches(const LongText &model, const QString &reference)
{
    ASSERT_EQ(model.text(), reference);
    // split keeps empty parts, so a text ending in a newline has an empty last line, and lineCount
    // must count that line too.
    const QStringList lines = reference.split(u'\n');
    ASSERT_EQ(model.lineCount(), lines.size());
    qsizetype start = 0, segments = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(model.lineStart(i), start) << "line " << i;
        ASSERT_EQ(model.lineLength(i), lines[i].size()) << "line " << i;
        ASSERT_EQ(model.lineOf(start), i);
        // The position just past a line's last character, which is its newline or the end of the
        // text, still belongs to that line.
        ASSERT_EQ(model.lineOf(start + lines[i].size()), i);
        ASSERT_EQ(model.firstSegmentOf(i), segments) << "line " << i;
        const qsizetype count = model.segmentCount(i);
        for (qsizetype s = 0; s < count; ++s)
            ASSERT_EQ(model.segmentAt(segments + s), std::make_pair(i, s));
        segments += count;
        // The + 1 steps over the newline that ends the line.
        start += lines[i].size() + 1;
    }
    ASSERT_EQ(model.totalSegments(), segments);
}

} // namespace

TEST(LongText, indexFollowsRandomReplacesOfAPlainString)
{
    const QString pieces[] = {u"a"_s, u"\n"_s, u"日本語"_s, u"\U0001F600"_s, u"\n\n"_s, u"xy\nz"_s,
                              QString(5000, u'w'), QString()};
    // A fixed seed makes every run apply the same edits, so a failure can be reproduced.
    std::mt19937 random(20240531);
    LongText model;
    QString reference = u"first\nsecond\n"_s;
    model.set(reference);
    expectIndexMatches(model, reference);
    for (int step = 0; step < 400; ++step) {
        const qsizetype from = std::uniform_int_distribution<qsizetype>(0, reference.size())(random);
        qsizetype length = std::uniform_int_distribution<qsizetype>(0, 12)(random);
        if (step % 37 == 0)
            length = 6000; // takes lines and long runs away too
        // The length is clamped so that the replaced range never passes the end of the reference.
        length = std::min(length, reference.size() - from);
        QString inserted;
        for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n)
            inserted += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
        // Above 40,000 units the steps only delete, which keeps the full check after each step
        // cheap.
        if (reference.size() > 40000)
            inserted.clear();
        SCOPED_TRACE(testing::Message() << "step " << step << " replace(" << from << ", " << length << ")");
        reference.replace(from, length, inserted);
        model.replace(from, length, inserted);
        expectIndexMatches(model, reference);
        // Later steps would build on a wrong model, so the test stops at the first fatal failure.
        if (HasFatalFailure())
            return;
    }
}

TEST(LongText, segmentsCoverTheLineWithinTheCapAndKeepSurrogatePairsWhole)
{
    const QString pair = u"\U0001F600"_s;
    struct Case
    {
        const char *name;
        QString line;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"short", u"abc"_s},
        {"at the cap", QString(LongText::kSegment, u'a')},
        {"one over", QString(LongText::kSegment + 1, u'a')},
        {"pairs from offset 0", pair.repeated(5000)},
        {"pairs from offset 1", u"x"_s + pair.repeated(5000)},
        {"long Japanese", u"今日は雨"_s.repeated(3000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LongText model;
        model.set(u"before\n"_s + c.line + u"\nafter"_s);
        const qsizetype count = model.segmentCount(1);
        qsizetype at = model.lineStart(1);
        for (qsizetype s = 0; s < count; ++s) {
            const LongText::Segment segment = model.segment(1, s);
            EXPECT_EQ(segment.start, at);
            EXPECT_LE(segment.length, LongText::kSegment);
            // Only the last segment may be empty; an empty line still has one empty segment.
            if (s + 1 < count) {
                EXPECT_GT(segment.length, 0);
            }
            // A non-empty segment never starts on a low surrogate, so a surrogate pair is never
            // split between two segments; the case with pairs from offset 1 shifts where the cap
            // would fall.
            EXPECT_FALSE(model.text().at(segment.start).isLowSurrogate() && segment.length > 0);
            // Sampling every 97th position keeps the check cheap on long lines.
            for (qsizetype pos = segment.start; pos < segment.end(); pos += 97)
                EXPECT_EQ(model.segmentOf(1, pos), s);
            if (segment.length > 0) {
                EXPECT_EQ(model.segmentOf(1, segment.end() - 1), s);
            }
            at = segment.end();
        }
        EXPECT_EQ(at, model.lineEnd(1));
        // The line's end position maps to its last segment.
        EXPECT_EQ(model.segmentOf(1, model.lineEnd(1)), count - 1);
    }
}

TEST(LongText, twentyMegabytesOnOneLineIsFoundBySegmentNumber)
{
    LongText model;
    model.set(u"head\n"_s + QString(10'000'000, u'x') + u"\ntail"_s);
    ASSERT_EQ(model.lineCount(), 3);
    const qsizetype segments = model.segmentCount(1);
    // 10,000,000 units cut at kSegment or less give at least 10,000,000 / kSegment segments.
    EXPECT_GE(segments, 10'000'000 / LongText::kSegment);
    // The short head and tail lines add one segment each.
    EXPECT_EQ(model.totalSegments(), segments + 2);
    EXPECT_EQ(model.segmentAt(segments + 1), std::make_pair(qsizetype(2), qsizetype(0)));
    EXPECT_EQ(model.lineOf(model.size()), 2);
}
