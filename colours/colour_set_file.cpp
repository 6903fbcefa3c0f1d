/*
 * Stores colour sets as files in the data folder's Colorset folder, and converts between a set,
 * its bytes and the settings. A set is twelve HSV roles. colorSetOf reads them from the settings
 * in kRoles order, and encodeColorSet turns them into 288 big-endian bytes (12 roles × 3 doubles ×
 * 8 bytes), which ColorSetStore::save passes to the atomic writer. ColorSetStore::load reverses
 * this through decodeColorSet, and applyColorSet writes the roles back. Each store method first
 * checks the name and that Colorset is a real folder, reached through FolderHandles below the data
 * root.
 */
#include "colours/colour_set_file.h"

#include "app/settings.h"
#include "platform/damaged_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Colorset must be a real folder: through a link, saving would write and
// closing the organiser would delete outside the data root.
bool isRealFolder(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && FolderHandles::statBelowRoot(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return FolderHandles::statBelowRoot(path, &info) == 0 && S_ISREG(info.st_mode);
}

constexpr HsvColor kStoredBlack{0.0, 0.0, 0.05};

// Member pointers in file order keep the codec and the settings in step.
constexpr std::array<HsvColor Settings::*, 12> kRoles{
    &Settings::TxtColor,  &Settings::TFC,       &Settings::TBC,       &Settings::AbtnColor,
    &Settings::BBtnColor, &Settings::CBtnColor, &Settings::DBtnColor, &Settings::YajiColor,
    &Settings::BMC,       &Settings::DateSelColor, &Settings::THC,    &Settings::TWC};

// Compares the sum, so any three components that add to zero count, such as 0, 0, 0 or -0.5, 0.5,
// 0.
bool isZeroSum(const HsvColor &c)
{
    return c.h + c.s + c.v == 0.0;
}

} // namespace

QByteArray encodeColorSet(const ColorSet &set)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (const HsvColor &c : set) {
        // Writing kStoredBlack keeps a zero-sum role from reading back as zero-sum, which
        // applyColorSet would otherwise replace with TFC or TxtColor.
        const HsvColor w = isZeroSum(c) ? kStoredBlack : c;
        out << w.h << w.s << w.v;
    }
    return bytes;
}

std::optional<ColorSet> decodeColorSet(const QByteArray &bytes)
{
    // Checking the size first means the 36 reads below never run past the end; bytes beyond 288
    // are ignored.
    if (bytes.size() < kColorSetFileSize)
        return std::nullopt;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    ColorSet set;
    for (HsvColor &c : set) {
        in >> c.h >> c.s >> c.v;
        // A NaN or an infinity in any component rejects the whole file, so the settings are never
        // given a half-decoded set.
        if (!std::isfinite(c.h) || !std::isfinite(c.s) || !std::isfinite(c.v))
            return std::nullopt;
    }
    return set;
}

ColorSet colorSetOf(const Settings &settings)
{
    ColorSet set;
    for (std::size_t i = 0; i < kRoles.size(); ++i)
        set[i] = settings.*kRoles[i];
    return set;
}

void applyColorSet(Settings &settings, const ColorSet &set)
{
    // THC and TWC come after the loop, so their fallbacks read the TFC and TxtColor just taken
    // from this set, not the old settings.
    for (std::size_t i = 0; i < 10; ++i)
        settings.*kRoles[i] = set[i];
    settings.THC = isZeroSum(set[10]) ? settings.TFC : set[10];
    settings.TWC = isZeroSum(set[11]) ? settings.TxtColor : set[11];
}

const std::array<BuiltInColorSet, 6> &builtInColorSets()
{
    static const std::array<BuiltInColorSet, 6> sets{{
        {u"01 春",
         {{{0, 0.5, 0.894}, {0, 0, 0.996}, {0, 0.271, 0.996}, {0, 0.447, 0.894},
           {0.017, 0.298, 0.894}, {0.877, 0.263, 0.894}, {0, 0.298, 0.894}, {0, 0.5, 0.894},
           {0.054, 1, 0.443}, {0, 0.397, 0.996}, {0, 0, 0.996}, {0, 0.5, 0.894}}}},
        {u"02 夏その１",
         {{{0.556, 0.448, 0.796}, {0, 0, 0.996}, {0.504, 0.186, 0.843}, {0, 0.602, 0.996},
           {0.078, 0.5, 0.996}, {0.549, 0.416, 0.894}, {0.578, 0.395, 0.694},
           {0.578, 0.395, 0.694}, {0.054, 1, 0.443}, {0.549, 0.447, 0.894}, {0, 0, 0.996},
           {0.556, 0.448, 0.796}}}},
        {u"03 夏その２",
         {{{0.308, 0.369, 0.572}, {0, 0.448, 0.996}, {0.29, 0.142, 0.854},
           {0.308, 0.369, 0.572}, {0, 0.448, 0.996}, {0.308, 0.369, 0.572},
           {0.308, 0.369, 0.572}, {0.308, 0.369, 0.572}, {0, 0, 0.043}, {0.274, 0.237, 0.843},
           {0, 0.448, 0.996}, {0.308, 0.369, 0.572}}}},
        {u"04 秋",
         {{{0.126, 0.666, 0.317}, {0.122, 1, 1}, {0.125, 0.668, 0.662}, {0.125, 0.501, 1},
           {0.122, 0.25, 1}, {0.125, 0.501, 1}, {0.125, 0.501, 1}, {0.122, 0.25, 1},
           {0.122, 1, 1}, {0.125, 0.668, 0.662}, {0.122, 1, 1}, {0.126, 0.666, 0.317}}}},
        {u"05 冬その１",
         {{{0, 0, 0.498}, {0, 0, 1}, {0, 0, 0.996}, {0, 0, 0.768}, {0, 0, 0.607},
           {0, 0, 0.768}, {0, 0, 0.607}, {0, 0, 0.768}, {0, 0, 0.047}, {0, 0, 0.768},
           {0, 0, 0.988}, {0, 0, 0.768}}}},
        {u"06 冬その２",
         {{{0.081, 0.901, 0.992}, {0.052, 1, 0.992}, {0.075, 0.901, 0.996},
           {0.052, 1, 0.992}, {0.052, 1, 0.992}, {0.052, 1, 0.992}, {0.052, 1, 0.992},
           {0.052, 1, 0.992}, {0.052, 1, 0.992}, {0.023, 0.193, 0.992}, {0.052, 1, 0.992},
           {0.081, 0.901, 0.992}}}},
    }};
    return sets;
}

bool isValidColorSetName(const QString &name)
{
    // Each rule keeps the name a single entry inside Colorset: a slash would reach a subfolder or
    // leave it, a leading dot hides the file from names(), and a NUL would cut the path short.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(QChar(0)))
        return false;
    // The limit counts UTF-8 bytes, not characters: a name of 86 three-byte characters is 258
    // bytes and is refused.
    return name.toUtf8().size() <= 255;
}

ColorSetStore::ColorSetStore(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
}

QString ColorSetStore::folder() const
{
    // Empty when there is no data folder, so pathOf would then give a bare "/name"; callers test
    // m_dataFolder first.
    return m_dataFolder.isEmpty() ? QString() : m_dataFolder + u"/Colorset"_s;
}

QString ColorSetStore::pathOf(const QString &name) const
{
    return folder() + u'/' + name;
}

bool ColorSetStore::ensureFolder()
{
    if (m_dataFolder.isEmpty())
        return false;
    struct stat info;
    // An existing entry is usable only as a folder. A link is warned about and refused, and the
    // built-in sets are not written again.
    if (FolderHandles::statBelowRoot(folder(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            qCWarning(lcColours) << folder() << "is a link; colour sets are neither read nor written there";
        return S_ISDIR(info.st_mode);
    }
    if (errno != ENOENT)
        return false; // a link or no folder on the way there
    if (FolderHandles::makeFolderBelowRoot(folder(), 0700) != 0) {
        qCWarning(lcColours) << "cannot make" << folder();
        return false;
    }
    // Built-in sets are written only here, right after the folder is made, so a built-in set
    // deleted later does not come back.
    for (const BuiltInColorSet &set : builtInColorSets()) {
        if (!save(QString::fromUtf16(set.name), set.colours))
            break; // the sets written so far stay
    }
    // True even when a built-in set failed to write, because the folder itself exists.
    return true;
}

QStringList ColorSetStore::names() const
{
    if (m_dataFolder.isEmpty() || !isRealFolder(folder()))
        return {};
    QStringList result;
    for (const FolderHandles::Entry &entry : FolderHandles::entriesBelowRoot(folder())) {
        // The type is compared with S_IFREG, so links, subfolders and anything beginning with a
        // dot are left out.
        if (entry.name.startsWith(u'.') || entry.type != S_IFREG)
            continue;
        result << entry.name;
    }
    // QString ordering compares UTF-16 code units, so the built-in names' two-digit prefixes list
    // them from 01 to 06.
    std::sort(result.begin(), result.end());
    return result;
}

bool ColorSetStore::exists(const QString &name) const
{
    // The name is checked before any path is built, so a name such as ../x never reaches stat; an
    // invalid name simply reads as absent.
    if (!isValidColorSetName(name) || m_dataFolder.isEmpty() || !isRealFolder(folder()))
        return false;
    return isRegularFile(pathOf(name));
}

std::optional<ColorSet> ColorSetStore::load(const QString &name) const
{
    if (!exists(name))
        return std::nullopt;
    bool ok = false;
    const QByteArray bytes = readRegularFile(pathOf(name), &ok);
    if (!ok) {
        qCWarning(lcColours) << "cannot read the colour set" << name;
        return std::nullopt;
    }
    std::optional<ColorSet> set = decodeColorSet(bytes);
    if (!set) {
        qCWarning(lcColours) << "the colour set" << name << "is damaged";
        // The raw bytes are kept aside under a label made from "Colorset " and the name. nullopt
        // is still returned, so the caller's colours stay as they were.
        DamagedFile::keepAside(m_dataFolder, u"Colorset "_s + name, bytes);
    }
    return set;
}

AtomicFile::Result ColorSetStore::save(const QString &name, const ColorSet &set) const
{
    // The failure text is built once, and each check below appends its own cause.
    const QString failed = u"セット「"_s + name + u"」を保存できませんでした"_s;
    if (!isValidColorSetName(name))
        return AtomicFile::Result::failure(failed + u"（使えない名前です）。"_s);
    if (m_dataFolder.isEmpty())
        return AtomicFile::Result::failure(failed + u"（データフォルダがありません）。"_s);
    if (!isRealFolder(folder()))
        return AtomicFile::Result::failure(failed + u"（Colorset がフォルダではないかリンクです）。"_s);
    // Reached only when all three checks pass; on failure the writer's reason is logged here and
    // also returned.
    AtomicFile::Result result = AtomicFile::write(pathOf(name), encodeColorSet(set));
    if (!result)
        qCWarning(lcColours) << "colour set" << name << "not written:" << result.reason;
    return result;
}

bool ColorSetStore::remove(const QString &name) const
{
    // exists() refuses links and non-files, so removal only ever targets a regular file in a real
    // Colorset folder.
    if (!exists(name))
        return false;
    if (FolderHandles::removeBelowRoot(pathOf(name)) != 0) {
        qCWarning(lcColours) << "cannot delete the colour set" << name << std::strerror(errno);
        return false;
    }
    return true;
}
