#pragma once

#include "platform/hsv_color.h"

#include <QColor>

// For painting only.
inline QColor toQColor(const HsvColor &c)
{
    auto clamp01 = [](double x) { return x < 0 ? 0.0 : (x > 1 ? 1.0 : x); };
    return QColor::fromHsvF(static_cast<float>(clamp01(c.h)), static_cast<float>(clamp01(c.s)),
                            static_cast<float>(clamp01(c.v)));
}

// For a colour the user has just picked. Qt reports hue -1 for greys; the
// files want 0.
inline HsvColor fromQColor(const QColor &c)
{
    const double hue = c.hsvHueF();
    return HsvColor{hue < 0 ? 0.0 : hue, c.hsvSaturationF(), c.valueF()};
}
