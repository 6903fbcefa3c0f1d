// A colour set file: any bytes give twelve numbers or nothing, and a set we
// write reads back as it was (pure black stored as its stand-in).

#include "fuzz_check.h"

#include "colours/colour_set_file.h"

namespace {

bool inRange(double x)
{
    return x >= 0.0 && x <= 1.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<ColorSet> read = decodeColorSet(fuzzBytes(data, size));
    if (!read)
        return 0;
    const QByteArray written = encodeColorSet(*read);
    FUZZ_CHECK(written.size() == kColorSetFileSize);
    const std::optional<ColorSet> back = decodeColorSet(written);
    FUZZ_CHECK(back.has_value());
    for (std::size_t i = 0; i < read->size(); ++i) {
        const HsvColor &c = (*read)[i];
        if (inRange(c.h) && inRange(c.s) && inRange(c.v) && !c.isBlack())
            FUZZ_CHECK((*back)[i] == c);
    }
    FUZZ_CHECK(encodeColorSet(*back) == written);
    return 0;
}
