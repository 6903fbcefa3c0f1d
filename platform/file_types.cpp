/*
 * Keeps the nine file types in one static table built on first use and hands them out three ways:
 * as a span over the whole table, by a name lookup, or through one accessor per row. Each accessor
 * returns a reference into that same table by a fixed index, so the rows must stay in the order
 * the accessors expect.
 */
#include "platform/file_types.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const std::array<FileType, 9> &table()
{
    // A function-local static is built once, on the first call, even with several threads calling;
    // the references and pointers handed out stay valid until the program ends.
    static const std::array<FileType, 9> types{{
        {u"fNBK/pref"_s, u"pref"_s, u"fNBK"_s, QString()},
        {u"fNBK/text"_s, u"TEXT"_s, u"fNBK"_s, QString()},
        {u"application/text"_s, u"TEXT"_s, u"????"_s, QString()},
        {u"text/plain"_s, u"TEXT"_s, u"ttxt"_s, u".asc;.ascii;.text;.txt"_s},
        {u"image/x-pict"_s, u"PICT"_s, u"????"_s, u".pict;.pic;.pct"_s},
        {u"image/gif"_s, u"GIFf"_s, u"????"_s, u".gif"_s},
        {u"image/jpeg"_s, u"JPEG"_s, u"????"_s, u".jpeg;.jpg;.jpe;.jfif"_s},
        {u"image/png"_s, u"PNGf"_s, u"????"_s, u".png"_s},
        {u"AcceptAll"_s, u"????"_s, u"????"_s, QString()},
    }};
    return types;
}

} // namespace

namespace FileTypes {

std::span<const FileType> all()
{
    return table();
}

// Linear scan with an exact, case-sensitive comparison; the first row of that name wins.
const FileType *byName(const QString &name)
{
    for (const FileType &t : table())
        if (t.name == name)
            return &t;
    return nullptr;
}

const FileType &pFNBKPref()
{
    return table()[0];
}
const FileType &pFNBKText()
{
    return table()[1];
}
const FileType &pApplicationText()
{
    return table()[2];
}
const FileType &pTextPlain()
{
    return table()[3];
}
const FileType &pImageXPict()
{
    return table()[4];
}
const FileType &pImageGif()
{
    return table()[5];
}
const FileType &pImageJpeg()
{
    return table()[6];
}
const FileType &pImagePng()
{
    return table()[7];
}
const FileType &pAcceptAll()
{
    return table()[8];
}

} // namespace FileTypes
