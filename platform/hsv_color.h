#pragma once

// A colour as the diary stores it: hue, saturation and value, each 0…1,
// kept as the three doubles that were read or chosen. Only painting turns
// it into a QColor (see qcolor_bridge.h); a stored colour never goes back
// through QColor.
struct HsvColor
{
    double h = 0.0;
    double s = 0.0;
    double v = 0.0;

    bool isBlack() const { return h == 0.0 && s == 0.0 && v == 0.0; }
    friend bool operator==(const HsvColor &, const HsvColor &) = default;
};
