// "PHData", ours in UTF-8 and the predecessor's in Shift-JIS: any bytes
// decode to whole rules or to nothing, and rules we write read back equal.

#include "fuzz_check.h"

#include "holidays/holiday_rules_file.h"
#include "platform/shift_jis.h"

namespace {

QString fromShiftJis(QByteArrayView bytes)
{
    return SSjisToUtf8(bytes.toByteArray());
}

void check(const QByteArray &bytes, HolidayRulesFile::TextDecoder decoder)
{
    const std::optional<HolidayRules> read = HolidayRulesFile::decode(bytes, decoder);
    if (!read)
        return;
    const QByteArray written = HolidayRulesFile::encode(*read);
    const std::optional<HolidayRules> back = HolidayRulesFile::decode(written);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->PHDSet.size() == read->PHDSet.size());
    FUZZ_CHECK(back->PHWSet.size() == read->PHWSet.size());
    FUZZ_CHECK(HolidayRulesFile::encode(*back) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    check(bytes, HolidayRulesFile::decodeUtf8);
    check(bytes, fromShiftJis);
    return 0;
}
