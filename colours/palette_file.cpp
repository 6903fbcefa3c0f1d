#include "colours/palette_file.h"

#include "platform/damaged_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMarker = 1192.0;

QDataStream &setUp(QDataStream &stream)
{
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    return stream;
}

// A cell component outside 0…1 is pulled back in; a value that is no
// number at all marks the file as damaged.
bool readCell(QDataStream &in, HsvColor &cell)
{
    in >> cell.h >> cell.s >> cell.v;
    if (in.status() != QDataStream::Ok)
        return false;
    for (double *d : {&cell.h, &cell.s, &cell.v}) {
        if (!std::isfinite(*d))
            return false;
        *d = std::clamp(*d, 0.0, 1.0);
    }
    return true;
}

} // namespace

QByteArray encodePaletteFile(const PaletteFile &palette)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setUp(out);
    auto cell = [&out](const HsvColor &c) { out << c.h << c.s << c.v; };
    for (int i = 0; i < 16; ++i)
        cell(palette.cells[i]);
    out << kMarker << kMarker << kMarker;
    for (int i = 16; i < kPaletteCells; ++i)
        cell(palette.cells[i]);
    out << qint16(std::clamp(palette.width, -32768, 32767))
        << qint16(std::clamp(palette.height, -32768, 32767));
    return bytes;
}

std::optional<PaletteRead> decodePaletteFile(const QByteArray &bytes)
{
    QDataStream in(bytes);
    setUp(in);
    PaletteRead read;
    for (HsvColor &c : read.firstRow) {
        if (!readCell(in, c))
            return std::nullopt;
    }
    // Older palettes end after the first row or carry another marker there:
    // their first row is the user's, and the rest of the file is not ours
    // to read.
    double m1 = 0, m2 = 0, m3 = 0;
    in >> m1 >> m2 >> m3;
    if (in.status() != QDataStream::Ok || m1 != kMarker || m2 != kMarker || m3 != kMarker)
        return read;
    std::array<HsvColor, kPaletteCells - 16> rest{};
    for (HsvColor &c : rest) {
        if (!readCell(in, c)) {
            // Cut short after a good marker: the first row still stands.
            // A value that is no number means the bytes are not a palette.
            if (in.status() != QDataStream::Ok)
                return read;
            return std::nullopt;
        }
    }
    qint16 w = 0, h = 0;
    in >> w >> h;
    if (in.status() != QDataStream::Ok)
        return read;
    read.otherRows = rest;
    read.width = w;
    read.height = h;
    return read;
}

QString paletteFilePath(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? QString() : dataFolder + u"/colorpallette"_s;
}

PaletteLoad readPaletteFile(const QString &dataFolder)
{
    PaletteLoad load;
    const QString path = paletteFilePath(dataFolder);
    bool ok = false;
    const QByteArray bytes = path.isEmpty() ? QByteArray() : readRegularFile(path, &ok);
    if (!ok) {
        struct stat info;
        if (!path.isEmpty() && FolderHandles::statBelowRoot(path, &info) == 0)
            qCWarning(lcColours) << "cannot read" << path;
        return load;
    }
    const std::optional<PaletteRead> read = decodePaletteFile(bytes);
    if (!read) {
        qCWarning(lcColours) << path << "is damaged; the cells keep their colours";
        DamagedFile::keepAside(dataFolder, u"colorpallette"_s, bytes);
        load.state = PaletteFileState::Damaged;
        return load;
    }
    load.state = PaletteFileState::Loaded;
    load.read = *read;
    return load;
}

AtomicFile::Result writePaletteFile(const QString &dataFolder, const PaletteFile &palette)
{
    const QString path = paletteFilePath(dataFolder);
    if (path.isEmpty())
        return AtomicFile::Result::failure(u"カラーパレットを保存できませんでした（データフォルダがありません）。"_s);
    const AtomicFile::Result result = AtomicFile::write(path, encodePaletteFile(palette));
    if (!result)
        qCWarning(lcColours) << "palette not written:" << result.reason;
    return result;
}
