#pragma once

#include <QPoint>

#include <optional>

// The colour palette window, as the start-up and the diary window's close
// need it. Until the palette is part of the build there is no window: it
// is never shown and has no position to store.
void showColourPalette();
std::optional<QPoint> colourPalettePosition();

// Shows the palette when it is hidden, else closes it (storing its file).
void toggleColourPalette();
