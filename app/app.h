#pragma once

#include "app/settings.h"
#include "platform/atomic_file.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ProcessLock;

// The one application object: every stored setting (inherited from
// Settings, so callers write app()->TWX as the rest of the program names
// it), the data folders and the start-up and quit sequence. The steps of
// the subsystems above this folder come in through StartupSteps. It is a
// plain QObject beside the QApplication, so tests can make their own.
class App : public QObject, public Settings
{
    Q_OBJECT
public:
    App();
    ~App() override;

    static App *instance();

    // ---- Start-up and quit (app_startup.cpp) ----
    // The start-up sequence. False when the program must end instead of
    // entering the event loop (data root unusable, password refused, …).
    bool Open();
    // The last steps at quit, once the page and the preferences are saved:
    // the other windows close and store what they hold (closingForQuit),
    // "fnbktemp" beside the program goes, and only then does the program
    // wait for work on a disk left to finish (finishBeforeTheEnd).
    void Close();
    // Asks the program to end: no later start-up step runs, and the event
    // loop (when it runs) returns.
    void Quit();
    bool quitRequested() const { return m_quitRequested; }
    // What every way out does before the program ends: tells the diary
    // window (savingForQuit) and writes the preferences. Runs on its own at
    // quit and at logout; nothing happens when the start-up never finished.
    void saveForQuit();
    // True once the start-up has run through to the diary window.
    bool started() const { return m_started; }

    // The steps of the start-up that belong to the subsystems above this
    // folder. App keeps their order and the settings that decide them; the
    // program's wiring fills them in before Open(). A step left empty is
    // skipped.
    struct StartupSteps
    {
        // Before the preferences are read: menus built from the system (the
        // font menu, filled before any menu opens: the installed families
        // are looked up once, by the diary window's font, not twice).
        std::function<void()> menusBeforePrefs;
        // The first start in a fresh data root, or the start after a
        // migration cut short: the offer to take over the predecessor's
        // diary. It may end the program (Quit()).
        std::function<void()> firstStart;
        // The styles the menu items show from the start.
        std::function<void()> menuStyles;
        // Announces a page folder that is there but cannot be read.
        std::function<void(const QString &diaryFolder, const QString &dataFolder)> checkDiaryFolder;
        // The start-up password dialog, run when "PassW" stands in Data; it
        // leaves BPassNG true when the diary must not open.
        std::function<void()> password;
        // The diary may be read from here on (no password, or the right
        // one): its page names are listed while the rest of the start runs.
        std::function<void()> diaryReadable;
        // The user's holiday rules, in force before any calendar or header
        // is drawn.
        std::function<void(const QString &dataFolder)> holidayRules;
        // The submenus listed from the data: the year/month submenus and the
        // colour sets.
        std::function<void()> listedMenus;
        // The diary window (made hidden, its start page loaded), shown last.
        std::function<class QWidget *()> diaryWindow;
        // The windows the user left open at the last quit.
        std::function<void()> monthCalendar;
        std::function<void()> yearCalendar;
        std::function<void()> contents;
        std::function<void()> colourPalette;
        // Work whose cost grows with the diary and which nothing on the
        // first screen needs: run once the diary window is up.
        std::function<void()> afterShown;
    };
    static void setStartupSteps(StartupSteps steps);
    // Replaces the diary window step alone; tests start with a plain widget.
    static void setDiaryWindow(std::function<class QWidget *()> provider);

    // ---- Data folders (app.cpp) ----
    // The data root Library/Morrowleaf/Main, created when missing. "" when
    // it cannot be had; the data-root alert has then been shown and Quit()
    // called.
    QString GetFennelFolder();
    // Data and Diary inside the root, created when missing; "" when the
    // root or the folder cannot be had (a file or a link in the way).
    QString GetDataFolder();
    QString GetDiaryFolder();

    // ---- Application information for the About box ----
    QString GetAppName() const;
    QString GetAppVersion(int kind) const; // 0 long, else short
    QString GetAppPackInfo() const;

    // ---- Preferences file (app_prefs.cpp) ----
    // "Mrwlf Prefs" in Data, whether or not it exists; "" without Data.
    QString GetPrefFile();
    // Reads the preferences; a file cut short gives the no-file defaults for
    // what it does not hold, is copied aside, and the start tells the user.
    void PrefYomi();
    // Writes every setting, atomically. Fails, with the reason, when the
    // file could not be written; the old file is then left as it was.
    AtomicFile::Result PrefKaki();
    // Takes over the predecessor's "FNBK Prefs" (a path; nothing happens
    // when it does not exist), then writes and rereads "Mrwlf Prefs".
    // False only when the new file could not be written.
    bool OldPrefYomi(const QString &file);

    // The system's alert box (data-root error and the like): one text and
    // an OK button. A completion notice shows the information sign, any
    // other alert the warning sign. Tests replace it to see the text
    // without a modal loop.
    enum class AlertKind { Problem, Done };
    void ShowAlert(const QString &message, AlertKind kind = AlertKind::Problem);
    using AlertHook = std::function<void(const QString &)>;
    static void setAlertHook(AlertHook hook);

signals:
    // Every way out (quit command, window manager, logout) passes here
    // before the preferences are written; the diary window stores its
    // state and saves its page in answer.
    void savingForQuit();
    // The program ends: windows that write a file when they close (the
    // palette, the colour-set organizer) close in answer, before the end
    // waits for any disk.
    void closingForQuit();

private:

    static App *s_instance;
    bool m_quitRequested = false;
    bool m_started = false; // the start-up ran through to the diary window
    bool m_rootGoneTold = false; // the data root went away while running, and the user heard
    std::unique_ptr<ProcessLock> m_rootLock; // held while this copy runs
};

// The accessor of the start-up and quit code, the settings window, the
// palette and the colour sets: the commands that change stored settings.
inline App *app()
{
    return App::instance();
}

// The stored settings as a window that only shows them sees them.
inline const Settings &settings()
{
    return *App::instance();
}
