// A month list cache in "List": any bytes give rows without a crash, and
// the rows we write read back the same.

#include "fuzz_check.h"

#include "contents/contents_list.h"

#include <QBuffer>

namespace {

QList<ContentsRow> readRows(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return ListCash::read(in);
}

bool sameRow(const ContentsRow &a, const ContentsRow &b)
{
    return a.marked == b.marked && a.year == b.year && a.month == b.month && a.day == b.day &&
           a.count == b.count && a.excerpt == b.excerpt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<ContentsRow> rows = readRows(fuzzBytes(data, size));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FUZZ_CHECK(ListCash::write(out, rows));
    const QList<ContentsRow> back = readRows(out.data());
    FUZZ_CHECK(back.size() == rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(sameRow(back.at(i), rows.at(i)));
    return 0;
}
