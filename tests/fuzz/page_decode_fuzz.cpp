// A page file: any bytes decode to a body, and the body we write decodes
// back to itself without loss.

#include "fuzz_check.h"

#include "diary/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const DecodedPage page = decodePageBytes(fuzzBytes(data, size));
    FUZZ_CHECK(!page.body.contains(QChar(u'\r')));
    const DecodedPage back = decodePageBytes(encodePageText(page.body));
    FUZZ_CHECK(!back.lossy);
    FUZZ_CHECK(back.body == page.body);
    return 0;
}
