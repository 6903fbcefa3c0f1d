#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>

// Resource forks as other systems hand them over. Linux keeps no forks, so
// an old file's fork travels in an AppleDouble companion ("._NAME" and the
// like). Everything here reads outside input: every offset and length is
// checked against the bytes at hand, and a damaged file gives a reason,
// never a read beyond the end.
namespace ResourceFork {

// The largest companion file read at all; a real fork is far smaller.
inline constexpr qsizetype kMaxCompanionSize = 16 * 1024 * 1024;

// The resource fork inside an AppleDouble file (versions 1 and 2). An
// empty array when the file holds no fork (or an empty one); nothing, with
// the reason in `error`, when the file is no AppleDouble file or its entry
// table points outside it.
std::optional<QByteArray> forkOfAppleDouble(QByteArrayView file, QString *error = nullptr);

// The resources of one four-letter type in a fork, by number; the first of
// a number wins. Nothing, with the reason, when the fork's header, map,
// type list, reference lists or data do not fit in the fork.
std::optional<std::map<int, QByteArray>> resourcesOfType(QByteArrayView fork, QByteArrayView type,
                                                         QString *error = nullptr);

} // namespace ResourceFork
