// "colorpallette": any bytes give a first row, maybe the rest, or nothing;
// every cell read is a colour, and a palette we write reads back whole.

#include "fuzz_check.h"

#include "colours/palette_file.h"

namespace {

bool isColour(const HsvColor &c)
{
    // The test is written as a negation so that NaN also fails, because every comparison with NaN
    // is false.
    for (double x : {c.h, c.s, c.v})
        if (!(x >= 0.0 && x <= 1.0))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<PaletteRead> read = decodePaletteFile(fuzzBytes(data, size));
    if (!read)
        return 0;
    // The palette starts default-constructed, so cells that were not read keep their defaults.
    // Width and height are taken only when the other rows were read.
    PaletteFile palette;
    for (std::size_t i = 0; i < read->firstRow.size(); ++i)
        palette.cells[i] = read->firstRow[i];
    if (read->otherRows) {
        for (std::size_t i = 0; i < read->otherRows->size(); ++i)
            palette.cells[16 + i] = (*read->otherRows)[i];
        palette.width = read->width;
        palette.height = read->height;
    }
    for (const HsvColor &c : palette.cells)
        FUZZ_CHECK(isColour(c));

    const QByteArray written = encodePaletteFile(palette);
    FUZZ_CHECK(written.size() == kPaletteFileSize);
    // Whatever was read, the written file is full-sized, so the read-back must have the other
    // rows. The first row is compared with what was read, and the rest with the palette's cells.
    const std::optional<PaletteRead> back = decodePaletteFile(written);
    FUZZ_CHECK(back && back->otherRows);
    FUZZ_CHECK(back->firstRow == read->firstRow);
    FUZZ_CHECK(back->width == palette.width && back->height == palette.height);
    for (std::size_t i = 0; i < back->otherRows->size(); ++i)
        FUZZ_CHECK((*back->otherRows)[i] == palette.cells[16 + i]);
    return 0;
}
