#pragma once

#include <QPoint>

#include <optional>

class MenuHandlerTable;
class TextWindow;

// The colour palette window, as the start-up and the diary window's close
// need it. Reading the position creates the palette (hidden) when it is
// not open, so a palette never placed is placed against the diary window.
void showColourPalette();
std::optional<QPoint> colourPalettePosition();

// Shows the palette when it is hidden, else closes it (storing its file).
void toggleColourPalette();

// The palette's item the diary window answers while it is in front (MCPlt).
void registerPaletteHandlers(TextWindow &window, MenuHandlerTable &handlers);

// The palette's place goes into the settings written at quit.
void storeColourPalettePosition();
