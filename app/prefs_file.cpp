/*
 * Loads the preferences file into the settings and saves them back, with the byte format left to
 * PrefsCodec. A file that cannot be read gives the no-file defaults, and a file that ends early is
 * still decoded but is flagged damaged and its bytes are copied aside. Writing encodes every
 * setting and goes through the atomic writer.
 */
#include "app/prefs_file.h"

#include "platform/damaged_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace PrefsFile {

Loaded read(const QString &path, const QString &dataFolder, Settings &settings, const PrefsEnvironment &env)
{
    Loaded loaded;
    bool ok = false;
    const QByteArray bytes = path.isEmpty() ? QByteArray() : readRegularFile(path, &ok);
    // A file that cannot be read counts as no file: the start goes on with
    // the defaults, and the file is left alone until quit.
    if (!ok) {
        // The stat only separates a file that is there but unreadable, which earns a warning, from
        // one that is simply absent, which is silent.
        struct stat info;
        if (!path.isEmpty() && FolderHandles::statBelowRoot(path, &info) == 0)
            qCWarning(lcApp) << "cannot read" << path << "- the defaults stand";
        PrefsCodec::setNoFileDefaults(settings, env);
        return loaded;
    }
    loaded.found = true;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The codec returns false only when the bytes end before the last field, and the fields it
    // could not read already hold their defaults.
    loaded.damaged = !PrefsCodec::read(buffer, settings, env);
    if (loaded.damaged) {
        qCWarning(lcApp) << path << "ends before its last field (" << bytes.size() << "bytes)";
        // The copy keeps the bytes as they were read, before the save at quit replaces the file
        // with a complete one.
        DamagedFile::keepAside(dataFolder, u"Mrwlf Prefs"_s, bytes);
    }
    return loaded;
}

AtomicFile::Result write(const QString &path, const Settings &settings)
{
    // An empty path means there is no data folder, so the failure is returned without touching the
    // disk.
    if (path.isEmpty())
        return AtomicFile::Result::failure(u"設定を保存できませんでした（データフォルダがありません）。"_s);
    const AtomicFile::Result result = AtomicFile::write(path, PrefsCodec::encode(settings));
    if (!result)
        qCWarning(lcApp) << "preferences not written:" << result.reason;
    return result;
}

} // namespace PrefsFile
