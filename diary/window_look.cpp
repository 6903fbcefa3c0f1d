/*
 * Pure functions that turn stored look settings into checked colours, font numbers and sizes, with
 * no widget involved.
 */
#include "diary/window_look.h"

namespace WindowLook {

namespace {
bool inUnitRange(double x)
{
    return x >= 0.0 && x <= 1.0;
}
} // namespace

HsvColor correctedBackground(const HsvColor &tbc)
{
    // Example: h 0.5, s 0.3, v 1.2 fails the range test on v and yields kDefaultBackground.
    if (!inUnitRange(tbc.h) || !inUnitRange(tbc.s) || !inUnitRange(tbc.v) || tbc.isBlack())
        return kDefaultBackground;
    return tbc;
}

int correctedFontNumber(int fntNo, int installedFontCount)
{
    // With 3 fonts installed, numbers 0 to 2 pass and 3 gives 0; a negative number is returned
    // unchanged.
    return fntNo > installedFontCount - 1 ? 0 : fntNo;
}

int headerPixelSize(int bodySize)
{
    return bodySize < 15 ? bodySize : 14;
}

HsvColor captionColor(const HsvColor &text)
{
    // Example: hue 0.5 with value 0.9 gives 0.7; hue 0.1 with value 0.5 gives 0.7.
    return HsvColor{text.h, text.s, text.h > 0.3 ? text.v - 0.2 : text.v + 0.2};
}

HsvColor gripColor(const HsvColor &background)
{
    return HsvColor{background.h, background.s, background.v - 0.15};
}

int gripWidth(int x, int offset, int minWidth)
{
    const int w = x + offset;
    if (w <= minWidth)
        return minWidth;
    // Example: x 900 with offset 200 gives 1100, capped at kMaxWidth 1016.
    return w < kMaxWidth ? w : kMaxWidth;
}

int gripHeight(int y, int offset)
{
    const int h = y + offset;
    if (h <= kMinHeight)
        return kMinHeight;
    return h < kMaxHeight ? h : kMaxHeight;
}

} // namespace WindowLook
