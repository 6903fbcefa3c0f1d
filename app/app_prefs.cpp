#include "app/app.h"

#include "app/prefs_codec.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

PrefsEnvironment desktopEnvironment()
{
    PrefsEnvironment env;
    env.firstFontName = firstInstalledFontName();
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
    const PrefsEnvironment env = desktopEnvironment();
    const QString path = GetPrefFile();
    QFile file(path);
    // A file that cannot be opened counts as no file: the start goes on
    // with the defaults, and the file is left alone until quit.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        PrefsCodec::setNoFileDefaults(*this, env);
        return;
    }
    PrefsCodec::read(file, *this, env);
}

bool App::PrefKaki()
{
    const QString path = GetPrefFile();
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!PrefsCodec::write(file, *this)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool App::OldPrefYomi(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    PrefsCodec::readPredecessor(file, *this, desktopEnvironment());
    file.close();
    const bool written = PrefKaki();
    PrefYomi();
    return written;
}
