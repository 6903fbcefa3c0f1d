/*
 * Table-driven checks of the pure WindowLook helpers: which HSV backgrounds and font numbers are
 * swapped for a default, how the header size is capped, how caption and grip colours shift their
 * value, and how a grip-dragged width and height are clamped.
 */
#include "diary/window_look.h"

#include <gtest/gtest.h>

using namespace WindowLook;

TEST(WindowLook, correctedBackground_replacesOnlyUnusableColours)
{
    struct Case { HsvColor in; bool replaced; };
    // The all-zero colour and any component out of range (h 1.2, s -0.1, v 1.01) are replaced; a
    // zero value with some hue or saturation stays, and 1 is still in range.
    const Case cases[] = {
        {{0, 0, 0}, true},          {{1.2, 0.5, 0.5}, true},   {{0.5, -0.1, 0.5}, true},
        {{0.5, 0.5, 1.01}, true},   {{0.5, 0.5, 0}, false},    {{0, 0.3, 0}, false},
        {{0.3, 0.2, 0.9}, false},   {{1, 1, 1}, false},
    };
    for (const auto &c : cases) {
        const HsvColor out = correctedBackground(c.in);
        EXPECT_EQ(out, c.replaced ? kDefaultBackground : c.in) << c.in.h << ' ' << c.in.s << ' ' << c.in.v;
    }
}

TEST(WindowLook, correctedFontNumber_fallsBackToTheFirstFont)
{
    // A font number equal to the count is already past the end, so 3 of 3 falls back to 0, and 0
    // of 0 stays 0.
    EXPECT_EQ(correctedFontNumber(3, 3), 0);
    EXPECT_EQ(correctedFontNumber(2, 3), 2);
    EXPECT_EQ(correctedFontNumber(0, 0), 0);
}

TEST(WindowLook, headerSize_followsTheBodyUpTo14)
{
    EXPECT_EQ(headerPixelSize(24), 14);
    EXPECT_EQ(headerPixelSize(15), 14);
    EXPECT_EQ(headerPixelSize(14), 14);
    EXPECT_EQ(headerPixelSize(10), 10);
}

TEST(WindowLook, captionColor_darkensCoolHuesAndLightensWarmOnes)
{
    // A value of 0.6 moves by 0.2 either way: down to 0.4 at hue 0.31, up to 0.8 at hue 0.3, and
    // the hue itself is kept.
    EXPECT_DOUBLE_EQ(captionColor({0.31, 0.5, 0.6}).v, 0.4);
    EXPECT_DOUBLE_EQ(captionColor({0.3, 0.5, 0.6}).v, 0.8);
    EXPECT_DOUBLE_EQ(captionColor({0.3, 0.5, 0.6}).h, 0.3);
    EXPECT_DOUBLE_EQ(gripColor({0.1, 0.2, 0.9}).v, 0.75);
}

TEST(WindowLook, grip_keepsTheWindowWithinItsBounds)
{
    struct Case { int pos; int expected; };
    // Each case expects pos + 10 held within 340..1016; for example 320 gives 340, 331 gives 341
    // and 2000 gives 1016.
    const Case widths[] = {{320, 340}, {330, 340}, {331, 341}, {500, 510}, {1005, 1015}, {1006, 1016}, {2000, 1016}};
    for (const auto &c : widths)
        EXPECT_EQ(gripWidth(c.pos, 10, 340), c.expected) << c.pos;
    // The height is pos + 10, capped at 720, so 710 and 900 both give 720.
    const Case heights[] = {{140, 150}, {141, 151}, {500, 510}, {709, 719}, {710, 720}, {900, 720}};
    for (const auto &c : heights)
        EXPECT_EQ(gripHeight(c.pos, 10), c.expected) << c.pos;
}
