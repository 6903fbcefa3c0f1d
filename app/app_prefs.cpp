/*
 * Locates, reads and writes the preferences file in Data, passing the parsing to PrefsFile and
 * PrefsCodec along with the desktop's first-installed-font lookup and system text colour.
 */
#include "app/app.h"

#include "app/prefs_codec.h"
#include "app/prefs_file.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

PrefsEnvironment desktopEnvironment()
{
    PrefsEnvironment env;
    env.findFirstFontName = firstInstalledFontName;
    env.systemTextColor = fromQColor(QGuiApplication::palette().color(QPalette::Text));
    return env;
}

} // namespace

QString App::GetPrefFile()
{
    const QString data = GetDataFolder();
    return data.isEmpty() ? QString() : QDir(data).filePath(u"Mrwlf Prefs"_s);
}

void App::PrefYomi()
{
    PrefsFile::read(GetPrefFile(), GetDataFolder(), *this, desktopEnvironment());
}

AtomicFile::Result App::PrefKaki()
{
    return PrefsFile::write(GetPrefFile(), *this);
}

bool App::OldPrefYomi(const QString &path)
{
    // No old file, or one that cannot be opened, counts as success: nothing was left unwritten.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    PrefsCodec::readPredecessor(file, *this, desktopEnvironment());
    file.close();
    // The reread makes the settings match what was stored; the result reports the write alone.
    const bool written = PrefKaki().ok;
    PrefYomi();
    return written;
}
