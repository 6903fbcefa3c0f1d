/*
 * Tests the palette file codec: encodePaletteFile writes kPaletteCells cells of three doubles, a
 * marker and the window size into kPaletteFileSize bytes, and decodePaletteFile reads them back.
 * Decoding takes parts whole or not at all: the first sixteen cells come back when they are
 * complete and finite, the other cells and the size only behind the expected marker with a
 * complete, finite rest. Non-finite values in a part that is read refuse the whole file, while
 * out-of-range components are clamped.
 */
#include "colours/palette_file.h"

#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// Cell i gets hue i/128, so every cell differs from its neighbours, and the size is one to find
// again after a round trip.
PaletteFile sample()
{
    PaletteFile p;
    for (int i = 0; i < kPaletteCells; ++i)
        p.cells[i] = {double(i) / 128.0, 0.5, 1.0};
    p.width = 191;
    p.height = 153;
    return p;
}

} // namespace

// Sixteen cells of 24 bytes end at 384, where the 24-byte marker starts; the other 112 cells reach
// 408 + 112 × 24 = 3096, and the last four bytes hold the size, 3100 in all.
TEST(PaletteFile, encode_layout_hasMarkerAndSizeAtTheirOffsets)
{
    const QByteArray bytes = encodePaletteFile(sample());
    ASSERT_EQ(bytes.size(), kPaletteFileSize);
    EXPECT_EQ(bytes.mid(384, 24), QByteArray::fromHex("4092a000000000004092a000000000004092a00000000000"));
    EXPECT_EQ(bytes.mid(3096, 4), QByteArray::fromHex("00bf0099"));
}

TEST(PaletteFile, roundTrip_keepsEveryCellAndTheSize)
{
    const auto read = decodePaletteFile(encodePaletteFile(sample()));
    ASSERT_TRUE(read && read->otherRows);
    EXPECT_EQ(read->firstRow[15], sample().cells[15]);
    // otherRows starts at cell 16, so cell 127 sits at 127 − 16.
    EXPECT_EQ((*read->otherRows)[127 - 16], sample().cells[127]);
    EXPECT_EQ(read->width, 191);
    EXPECT_EQ(read->height, 153);
}

TEST(PaletteFile, decode_firstRowOnlyFile_givesTheFirstRow)
{
    // 384 bytes is exactly the first row and nothing more.
    const auto read = decodePaletteFile(encodePaletteFile(sample()).left(384));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->firstRow[3], sample().cells[3]);
    EXPECT_FALSE(read->otherRows);
}

// An older palette whose marker is missing or another still gives its first
// row; the rest of its cells and its size are not taken, and never half.
TEST(PaletteFile, decode_noMarkerOrACutRest_givesTheFirstRowAlone)
{
    QByteArray otherMarker = encodePaletteFile(sample());
    // Offset 400 is the marker's third double.
    otherMarker.replace(400, 8, QByteArray::fromHex("4092a40000000000")); // 1192.5
    QByteArray nanAfterOtherMarker = otherMarker;
    // 408 + 84 × 24 is the first component of cell 100; behind another marker the rest is not
    // read, so its NaN does not matter.
    nanAfterOtherMarker.replace(408 + (100 - 16) * 24, 8, QByteArray::fromHex("7ff8000000000000"));
    QByteArray nanMarker = encodePaletteFile(sample());
    nanMarker.replace(384, 8, QByteArray::fromHex("7ff8000000000000"));
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // 390 breaks off inside the marker, 2000 inside the other cells and 3098 halfway through the
    // four size bytes.
    const Case cases[] = {
        {"whole file, third marker value 1192.5", otherMarker},
        {"other marker, no number in a cell not read", nanAfterOtherMarker},
        {"marker that is no number", nanMarker},
        {"first row and a little more", encodePaletteFile(sample()).left(390)},
        {"cut inside the other rows", encodePaletteFile(sample()).left(2000)},
        {"cut inside the size", encodePaletteFile(sample()).left(3098)},
    };
    for (const Case &c : cases) {
        const auto read = decodePaletteFile(c.bytes);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->firstRow[0], sample().cells[0]) << c.what;
        EXPECT_EQ(read->firstRow[15], sample().cells[15]) << c.what;
        EXPECT_FALSE(read->otherRows) << c.what;
    }
}

// Bytes that are no palette give nothing at all: a first row read from them
// would be written back over the user's colours.
TEST(PaletteFile, decode_tooShortOrNotANumber_givesNothing)
{
    QByteArray nan = encodePaletteFile(sample());
    nan.replace(0, 8, QByteArray::fromHex("7ff8000000000000"));
    QByteArray infinity = encodePaletteFile(sample());
    // 15 × 24 + 16 = 376 is the third component of cell 15, still inside the first row.
    infinity.replace(15 * 24 + 16, 8, QByteArray::fromHex("fff0000000000000"));
    QByteArray nanInCell100 = encodePaletteFile(sample());
    // The same cell 100 as above, but behind the expected marker the bad value refuses the whole
    // file.
    nanInCell100.replace(408 + (100 - 16) * 24, 8, QByteArray::fromHex("7ff8000000000000"));
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte short of the first row", encodePaletteFile(sample()).left(383)},
        {"NaN in cell 0", nan},
        {"minus infinity in cell 15", infinity},
        {"NaN in cell 100 after a good marker", nanInCell100},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(decodePaletteFile(c.bytes)) << c.what;
}

TEST(PaletteFile, decode_componentOutOfRange_isPulledIntoRange)
{
    QByteArray bytes = encodePaletteFile(sample());
    // Offset 8 is the saturation of cell 0; the decode clamps it to 1.0 instead of refusing the
    // file.
    bytes.replace(8, 8, QByteArray::fromHex("4000000000000000")); // 2.0
    const auto read = decodePaletteFile(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->firstRow[0].s, 1.0);
}
