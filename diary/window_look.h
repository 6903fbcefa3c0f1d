#pragma once

#include "platform/hsv_color.h"

// The rules the diary window follows when it takes its look from the
// settings. They live here, away from the widgets, so they can be tested
// without a window.
namespace WindowLook {

// The window background of a fresh diary: a pale warm yellow.
inline constexpr HsvColor kDefaultBackground{0.122, 0.1, 1.0};

// A background with a component outside 0…1, or pure 0/0/0 (what an unset
// colour reads as), falls back to the default. A black with some hue or
// saturation is a real choice and stays.
HsvColor correctedBackground(const HsvColor &tbc);

// A font number past the installed fonts falls back to the first font.
int correctedFontNumber(int fntNo, int installedFontCount);

// The header labels follow the body size up to 14 pixels.
int headerPixelSize(int bodySize);

// Captions of the simple layout: darker than the text colour for cool
// hues, lighter for warm ones.
HsvColor captionColor(const HsvColor &text);

// The resize grip is the background, a little darker.
HsvColor gripColor(const HsvColor &background);

// The window size the resize grip asks for while the pointer is at x (or
// y) and was pressed `offset` points from the right (bottom) edge.
inline constexpr int kMaxWidth = 1016;
inline constexpr int kMinHeight = 150;
inline constexpr int kMaxHeight = 720;
int gripWidth(int x, int offset, int minWidth);
int gripHeight(int y, int offset);

} // namespace WindowLook
