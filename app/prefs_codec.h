#pragma once

#include "app/settings.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// What the preferences reader needs from the desktop: it cannot ask for
// fonts or palettes itself.
struct PrefsEnvironment
{
    QString firstFontName;    // installed font number 0, for an empty TFN
    HsvColor systemTextColor; // the desktop's text colour, for a bad TWC
    // Gives the first font's name when `firstFontName` is empty, asked
    // only when a setting needs it: the installed fonts may still be being
    // listed on another thread, and a stored font name never needs them.
    std::function<QString()> findFirstFontName = {};

    QString firstFont() const
    {
        return firstFontName.isEmpty() && findFirstFontName ? findFirstFontName() : firstFontName;
    }
};

// The preferences file "Mrwlf Prefs": 80 fields in a fixed order, no
// header, big-endian. int16 numbers and flags, colours as three doubles
// (hue, saturation, value), strings behind a one-byte length, and two
// one-byte flags near the end. The field list lives in one place (the .cpp)
// and drives the reader and the writer alike, so the two cannot drift.
class PrefsCodec
{
public:
    // The values every setting takes when there is no file. Settings the
    // file has but the defaults do not cover keep what they hold.
    static void setNoFileDefaults(Settings &settings, const PrefsEnvironment &env);

    // Reads all 80 fields into `settings`, each through its own check. A
    // short file never stops the start: every field the file does not hold
    // whole takes its no-file default, and the answer is false (the file is
    // damaged). Bytes after the last field are not read.
    static bool read(QIODevice &in, Settings &settings, const PrefsEnvironment &env);

    // The predecessor's "FNBK Prefs": fields 1 to 75 of the same layout,
    // every string in Shift-JIS; a creator code of exactly four characters
    // is kept.
    static bool readPredecessor(QIODevice &in, Settings &settings, const PrefsEnvironment &env);

    // The whole file for these settings. Strings are cut to 255 bytes on a
    // character boundary and numbers clamped to 16 bits.
    static QByteArray encode(const Settings &settings);

    // encode() onto a device; false when the device took less than all.
    static bool write(QIODevice &out, const Settings &settings);
};
