#pragma once

#include <QPoint>

#include <optional>

// The colour palette window, as the start-up and the diary window's close
// need it. Reading the position creates the palette (hidden) when it is
// not open, so a palette never placed is placed against the diary window.
void showColourPalette();
std::optional<QPoint> colourPalettePosition();

// Shows the palette when it is hidden, else closes it (storing its file).
void toggleColourPalette();
