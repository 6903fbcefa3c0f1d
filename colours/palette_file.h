#pragma once

#include "platform/hsv_color.h"

#include <QByteArray>

#include <array>
#include <optional>

// The palette window's file "colorpallette": sixteen cells, a marker of
// three doubles 1192.0, the other 112 cells and the window size.
inline constexpr int kPaletteCells = 128;
inline constexpr int kPaletteFileSize = 3100;

struct PaletteFile
{
    std::array<HsvColor, kPaletteCells> cells{};
    int width = 305;
    int height = 172;
};

QByteArray encodePaletteFile(const PaletteFile &palette);

// What a file gives: the first row always, the rest and the size only when
// the marker stands and the file holds them whole.
struct PaletteRead
{
    std::array<HsvColor, 16> firstRow{};
    std::optional<std::array<HsvColor, kPaletteCells - 16>> otherRows;
    int width = 0;
    int height = 0;
};
// nullopt for a file shorter than the first row or holding values that are
// no colour components: the cells keep their colours.
std::optional<PaletteRead> decodePaletteFile(const QByteArray &bytes);
