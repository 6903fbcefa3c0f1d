#include "app/app.h"

#include "app/characters.h"
#include "app/data_folders.h"
#include "app/prefs_codec.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/process_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

App *App::s_instance = nullptr;

namespace {
App::AlertHook s_alertHook;
}

App::App()
{
    Q_ASSERT(!s_instance);
    s_instance = this;
    // A message shown before the preferences are read (a second copy's
    // notice, a data root it cannot use) takes the colours of a diary
    // without preferences, not black text on a black box.
    Settings defaults;
    PrefsCodec::setNoFileDefaults(defaults, PrefsEnvironment{});
    TxtColor = defaults.TxtColor;
    TFC = defaults.TFC;
    // Every way out passes through here: the quit command, the window
    // manager closing the last window, and the session ending at logout.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, &App::saveForQuit);
        connect(gui, &QCoreApplication::aboutToQuit, this, &App::saveForQuit);
        connect(gui, &QCoreApplication::aboutToQuit, this, &App::Close);
    }
}

App::~App()
{
    if (m_rootLock)
        FolderHandles::clearDataRoot();
    if (s_instance == this)
        s_instance = nullptr;
}

App *App::instance()
{
    return s_instance;
}

void App::Quit()
{
    m_quitRequested = true;
    QCoreApplication::exit(0);
}

void App::setAlertHook(AlertHook hook)
{
    s_alertHook = std::move(hook);
}

void App::ShowAlert(const QString &message, AlertKind kind)
{
    if (s_alertHook) {
        s_alertHook(message);
        return;
    }
    // A file name in the text is shown as it is written, never taken for
    // markup.
    QMessageBox box(kind == AlertKind::Done ? QMessageBox::Information : QMessageBox::Warning, QString(),
                    withLineBreaks(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString App::GetFennelFolder()
{
    if (m_started) {
        // Once the diary is up, a data root that has gone (a disk unplugged,
        // a folder moved away) is not made again: saves there would vanish
        // from sight once the disk is back. Nor does the program quit with
        // typed text on screen: each command fails with its reason, and the
        // root serves again once it is back.
        const QString found = DataFolders::findRoot(QDir::homePath());
        if (found.isEmpty() && !m_rootGoneTold) {
            m_rootGoneTold = true;
            qCWarning(lcApp) << "the data root has gone while the diary runs";
            ShowAlert(u"Morrowleaf はデータフォルダではありません。"_s);
        }
        if (!found.isEmpty())
            m_rootGoneTold = false;
        return found;
    }
    const DataFolders::RootResult root = DataFolders::findOrCreateRoot(QDir::homePath());
    if (root.path.isEmpty()) {
        if (m_quitRequested)
            return QString(); // said once already; the program is on its way out
        ShowAlert(u"Morrowleaf はデータフォルダではありません。"_s);
        Quit();
        return QString();
    }
    if (root.created)
        BHajimete = true;
    return root.path;
}

QString App::GetDataFolder()
{
    return DataFolders::findOrCreateChild(GetFennelFolder(), u"Data"_s);
}

QString App::GetDiaryFolder()
{
    return DataFolders::findOrCreateChild(GetFennelFolder(), u"Diary"_s);
}

QString App::GetAppName() const
{
    // The name the program is known by (set at start), which the about box
    // and the migration's messages show; the executable's file name is
    // lower-case and means nothing to the user.
    return QCoreApplication::applicationName();
}

QString App::GetAppVersion(int kind) const
{
    return kind == 0 ? u"1.0.0"_s : u"1.0"_s;
}

QString App::GetAppPackInfo() const
{
    return u"Morrowleaf 日記帳"_s;
}
