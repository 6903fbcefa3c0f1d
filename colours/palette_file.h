#pragma once

#include "platform/atomic_file.h"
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

// What a file gives: every cell and the size, or the first row alone when
// the marker after it is missing or another, or the rest is cut short.
struct PaletteRead
{
    std::array<HsvColor, 16> firstRow{};
    std::optional<std::array<HsvColor, kPaletteCells - 16>> otherRows;
    int width = 0;
    int height = 0;
};
// nullopt for a file too short for the first row, or a cell read that is no
// number: such bytes are no palette, and the cells keep their colours. The
// rest of the cells come whole or not at all, never half-read.
std::optional<PaletteRead> decodePaletteFile(const QByteArray &bytes);

enum class PaletteFileState
{
    Missing,
    Loaded,
    Damaged, // copied aside into the data folder (once); nothing was taken from it
};

struct PaletteLoad
{
    PaletteFileState state = PaletteFileState::Missing;
    PaletteRead read;
};

// "colorpallette" in the data folder.
QString paletteFilePath(const QString &dataFolder);
PaletteLoad readPaletteFile(const QString &dataFolder);
AtomicFile::Result writePaletteFile(const QString &dataFolder, const PaletteFile &palette);
