#pragma once

#include "app/prefs_codec.h"
#include "platform/atomic_file.h"

#include <QString>

// The preferences file "Mrwlf Prefs" on disk.
namespace PrefsFile {

struct Loaded
{
    bool found = false;   // a file was there and could be read
    bool damaged = false; // it ended before its last field (and was copied aside)
};

// Reads the file at `path` into the settings; no file (or one that cannot
// be read) gives the no-file defaults. A damaged file is copied aside into
// `dataFolder` before anything can write it again.
Loaded read(const QString &path, const QString &dataFolder, Settings &settings, const PrefsEnvironment &env);

// Writes every setting through the atomic writer.
AtomicFile::Result write(const QString &path, const Settings &settings);

} // namespace PrefsFile
