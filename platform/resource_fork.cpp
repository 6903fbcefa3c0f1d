/*
 * Pulls resources out in two steps: forkOfAppleDouble copies the fork entry out of an AppleDouble
 * companion, and resourcesOfType walks a fork's header, map, type list and reference lists to
 * gather one type's resources. Fields are read big-endian by the small readers below. Each offset
 * or length taken from the input goes through fits before a field is read there or a slice is
 * taken. A failure returns nothing, with its reason given through the optional error pointer.
 */
#include "platform/resource_fork.h"

using namespace Qt::StringLiterals;

namespace ResourceFork {

namespace {

// Big-endian fields of a byte run whose bounds the caller has checked.
quint32 u32(QByteArrayView b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

quint32 u24(QByteArrayView b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 16) | (quint32(quint8(b[at + 1])) << 8) | quint32(quint8(b[at + 2]));
}

quint16 u16(QByteArrayView b, qsizetype at)
{
    return quint16((quint16(quint8(b[at])) << 8) | quint16(quint8(b[at + 1])));
}

// Does [offset, offset + length) lie inside a run of `size` bytes? Done in
// 64 bits so that no sum of two 32-bit fields can wrap.
bool fits(quint64 offset, quint64 length, qsizetype size)
{
    // The length is compared with what is left after the offset, so no sum is ever formed: offset
    // 10 with length 6 fits 16 bytes, and length 7 does not.
    return offset <= quint64(size) && length <= quint64(size) - offset;
}

template <class T> std::optional<T> fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

constexpr quint32 kAppleDoubleMagic = 0x00051607;
constexpr quint32 kResourceForkEntry = 2;
constexpr qsizetype kAppleDoubleHeader = 26; // magic, version, filler, entry count
constexpr qsizetype kEntrySize = 12;

constexpr qsizetype kForkHeader = 16;
constexpr qsizetype kMapHeader = 28; // header copy, handle, file number, attributes, two list offsets
constexpr qsizetype kTypeEntry = 8;
constexpr qsizetype kReferenceEntry = 12;

} // namespace

std::optional<QByteArray> forkOfAppleDouble(QByteArrayView file, QString *error)
{
    if (file.size() > kMaxCompanionSize)
        return fail<QByteArray>(error, u"付属ファイルが大きすぎます"_s);
    // The size check comes first, so the magic, the version at 4 and the entry count at 24 are all
    // read inside the 26 header bytes.
    if (file.size() < kAppleDoubleHeader || u32(file, 0) != kAppleDoubleMagic)
        return fail<QByteArray>(error, u"付属ファイルの形式ではありません"_s);
    const quint32 version = u32(file, 4);
    if (version != 0x00010000 && version != 0x00020000)
        return fail<QByteArray>(error, u"付属ファイルの版が不明です"_s);
    const quint16 entries = u16(file, 24);
    if (!fits(kAppleDoubleHeader, quint64(entries) * kEntrySize, file.size()))
        return fail<QByteArray>(error, u"付属ファイルの項目表が途中で切れています"_s);
    for (quint16 i = 0; i < entries; ++i) {
        const qsizetype at = kAppleDoubleHeader + qsizetype(i) * kEntrySize;
        if (u32(file, at) != kResourceForkEntry)
            continue;
        const quint32 offset = u32(file, at + 4);
        const quint32 length = u32(file, at + 8);
        if (!fits(offset, length, file.size()))
            return fail<QByteArray>(error, u"付属ファイルのリソースフォークが範囲外を指しています"_s);
        return file.sliced(offset, length).toByteArray();
    }
    // A file with no resource fork entry at all is not a fault: the result is an empty array.
    return QByteArray();
}

std::optional<std::map<int, QByteArray>> resourcesOfType(QByteArrayView fork, QByteArrayView type,
                                                         QString *error)
{
    using Result = std::map<int, QByteArray>;
    if (type.size() != 4)
        return fail<Result>(error, u"リソースの種類が不正です"_s);
    if (fork.size() < kForkHeader)
        return fail<Result>(error, u"リソースフォークのヘッダが途中で切れています"_s);
    const quint32 dataOffset = u32(fork, 0);
    const quint32 mapOffset = u32(fork, 4);
    const quint32 dataLength = u32(fork, 8);
    const quint32 mapLength = u32(fork, 12);
    // A map shorter than its 28-byte header is refused here, which also keeps the type list offset
    // read at 24 inside the map.
    if (!fits(dataOffset, dataLength, fork.size()) || !fits(mapOffset, mapLength, fork.size()) ||
        mapLength < quint32(kMapHeader))
        return fail<Result>(error, u"リソースフォークのヘッダが範囲外を指しています"_s);
    const QByteArrayView data = fork.sliced(dataOffset, dataLength);
    const QByteArrayView map = fork.sliced(mapOffset, mapLength);

    const quint16 typeListOffset = u16(map, 24);
    if (!fits(typeListOffset, 2, map.size()))
        return fail<Result>(error, u"リソースマップの種類表が範囲外です"_s);
    const QByteArrayView typeList = map.sliced(typeListOffset);
    // The count is stored less one: 0xFFFF is an empty map.
    const quint32 typeCount = (quint32(u16(typeList, 0)) + 1) & 0xFFFF;
    if (!fits(2, quint64(typeCount) * kTypeEntry, typeList.size()))
        return fail<Result>(error, u"リソースマップの種類表が途中で切れています"_s);

    Result found;
    for (quint32 t = 0; t < typeCount; ++t) {
        const qsizetype at = 2 + qsizetype(t) * kTypeEntry;
        if (typeList.sliced(at, 4) != type)
            continue;
        // Unlike the type count, this has no mask: a stored 0 means one reference and 0xFFFF means
        // 65536.
        const quint32 count = quint32(u16(typeList, at + 4)) + 1;
        const quint16 referencesOffset = u16(typeList, at + 6);
        if (!fits(referencesOffset, quint64(count) * kReferenceEntry, typeList.size()))
            return fail<Result>(error, u"リソースの参照表が範囲外です"_s);
        for (quint32 r = 0; r < count; ++r) {
            const qsizetype ref = referencesOffset + qsizetype(r) * kReferenceEntry;
            // The number is signed: a stored 0xFFFF becomes -1, and negative numbers sort first in
            // the map.
            const int id = qint16(u16(typeList, ref));
            // Each reference holds, at its byte 5, a 24-bit offset into the data section; there a
            // 4-byte length comes before the resource's bytes.
            const quint32 offset = u24(typeList, ref + 5);
            if (!fits(offset, 4, data.size()))
                return fail<Result>(error, u"リソースのデータが範囲外です"_s);
            const quint32 length = u32(data, offset);
            if (!fits(quint64(offset) + 4, length, data.size()))
                return fail<Result>(error, u"リソースのデータが途中で切れています"_s);
            // try_emplace leaves an existing entry alone, so a number already found, in an earlier
            // type entry or reference, keeps its first bytes.
            found.try_emplace(id, data.sliced(offset + 4, length).toByteArray());
        }
    }
    return found;
}

} // namespace ResourceFork
