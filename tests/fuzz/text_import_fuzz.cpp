// A text file imported into the body: any bytes are taken whole as text
// or refused with a reason.

#include "fuzz_check.h"

#include "menus/text_import.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer in(&bytes);
    const ImportedText imported = readImportText(in);
    if (!imported.ok) {
        FUZZ_CHECK(!imported.reason.isEmpty());
        FUZZ_CHECK(imported.text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!imported.text.contains(QChar(u'\r')));
    FUZZ_CHECK(!imported.text.contains(QChar(u'\0')));
    FUZZ_CHECK(imported.text.toUtf8().size() <= static_cast<qsizetype>(size));
    return 0;
}
