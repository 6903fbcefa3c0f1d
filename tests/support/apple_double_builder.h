#pragma once

#include <QByteArray>

#include <map>

// Builds the files an old page's fork travels in, from the published
// layouts: a resource fork holding "TEXT" resources, and the AppleDouble
// companion ("._NAME") that carries it.
namespace AppleDoubleBuilder {

inline void put16(QByteArray &b, quint32 v)
{
    b += char((v >> 8) & 0xFF);
    b += char(v & 0xFF);
}

inline void put24(QByteArray &b, quint32 v)
{
    b += char((v >> 16) & 0xFF);
    put16(b, v);
}

inline void put32(QByteArray &b, quint32 v)
{
    put16(b, v >> 16);
    put16(b, v);
}

// A fork with the given "TEXT" resources (none: an empty map).
inline QByteArray resourceFork(const std::map<int, QByteArray> &texts)
{
    constexpr quint32 kDataOffset = 256;
    QByteArray data;
    QByteArray references;
    for (const auto &[id, bytes] : texts) {
        put16(references, quint32(id) & 0xFFFF);
        put16(references, 0xFFFF); // no name
        references += char(0);     // attributes
        put24(references, quint32(data.size()));
        put32(references, 0); // handle
        put32(data, quint32(bytes.size()));
        data += bytes;
    }
    QByteArray typeList;
    if (texts.empty()) {
        put16(typeList, 0xFFFF);
    } else {
        put16(typeList, 0); // one type
        typeList += "TEXT";
        put16(typeList, quint32(texts.size() - 1));
        put16(typeList, 2 + 8); // references follow the one type entry
        typeList += references;
    }
    QByteArray map(16, '\0');
    put32(map, 0); // next map
    put16(map, 0); // file reference
    put16(map, 0); // attributes
    put16(map, 28);
    put16(map, 28 + quint32(typeList.size()));
    map += typeList;

    QByteArray fork;
    const quint32 mapOffset = kDataOffset + quint32(data.size());
    put32(fork, kDataOffset);
    put32(fork, mapOffset);
    put32(fork, quint32(data.size()));
    put32(fork, quint32(map.size()));
    fork.resize(kDataOffset, '\0');
    fork += data;
    fork += map;
    return fork;
}

// An AppleDouble file (version 2) with Finder information and, when
// `withFork`, the given resource fork.
inline QByteArray appleDouble(const QByteArray &fork, bool withFork = true)
{
    QByteArray b;
    put32(b, 0x00051607);
    put32(b, 0x00020000);
    b += QByteArray(16, '\0');
    const quint32 entries = withFork ? 2 : 1;
    put16(b, entries);
    const quint32 finderOffset = 26 + entries * 12;
    put32(b, 9);
    put32(b, finderOffset);
    put32(b, 32);
    if (withFork) {
        put32(b, 2);
        put32(b, finderOffset + 32);
        put32(b, quint32(fork.size()));
    }
    b += QByteArray(32, '\0');
    if (withFork)
        b += fork;
    return b;
}

inline QByteArray companion(const std::map<int, QByteArray> &texts)
{
    return appleDouble(resourceFork(texts));
}

} // namespace AppleDoubleBuilder
