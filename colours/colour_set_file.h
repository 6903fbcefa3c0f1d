#pragma once

#include "platform/atomic_file.h"
#include "platform/hsv_color.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct Settings;

// One colour set: the twelve colour roles in file order (TxtColor, TFC,
// TBC, AbtnColor, BBtnColor, CBtnColor, DBtnColor, YajiColor, BMC,
// DateSelColor, THC, TWC).
using ColorSet = std::array<HsvColor, 12>;

inline constexpr int kColorSetFileSize = 288;

// The file's 36 big-endian doubles. A pure black role is written as
// 0, 0, 0.05, so that loading never mistakes it for "no colour".
QByteArray encodeColorSet(const ColorSet &set);
// The twelve roles as stored; nullopt for a file too short to hold them
// or holding a value that is no number (a damaged file changes nothing).
std::optional<ColorSet> decodeColorSet(const QByteArray &bytes);

ColorSet colorSetOf(const Settings &settings);
// Loads the roles into the settings. A THC or TWC stored as three zeros
// takes the TFC or TxtColor of the same file.
void applyColorSet(Settings &settings, const ColorSet &set);

struct BuiltInColorSet
{
    const char16_t *name;
    ColorSet colours;
};
// The six sets every new Colorset folder receives, in writing order.
const std::array<BuiltInColorSet, 6> &builtInColorSets();

// A set name becomes one file name in Colorset: no "/", no NUL, no leading
// ".", not empty and at most 255 bytes of UTF-8.
bool isValidColorSetName(const QString &name);

inline constexpr char16_t kSnapshotSetName[] = u"hcashcs";

// The Colorset folder of a data folder. Only regular files that are not
// hidden count as sets; links and subfolders are never read or deleted.
class ColorSetStore
{
public:
    explicit ColorSetStore(QString dataFolder);

    QString folder() const;
    // Creates the folder when it is missing and then writes the built-in
    // sets. False when the folder cannot be had.
    bool ensureFolder();
    // Set names in ascending order, hidden items and non-files left out.
    QStringList names() const;
    // A damaged set changes nothing and is copied aside into the data
    // folder (once).
    std::optional<ColorSet> load(const QString &name) const;
    // Through the atomic writer; fails, with the reason, when the name is
    // unusable, Colorset is no real folder or the write failed.
    AtomicFile::Result save(const QString &name, const ColorSet &set) const;
    bool remove(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QString pathOf(const QString &name) const;
    QString m_dataFolder;
};
