#pragma once

#include "app/settings.h"
#include "platform/atomic_file.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

class Date;

// The one application object: every user setting (inherited from Settings,
// so callers write app()->TWX as the rest of the program names it), the
// answers that travel between windows, and the start-up and quit sequence.
// It is a plain QObject beside the QApplication, so tests can make their own.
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
    // The last steps at quit: "fnbktemp" beside the program goes.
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

    // The diary window the start-up shows last. main() registers it; tests
    // register a stand-in.
    using DiaryWindowProvider = std::function<class QWidget *()>;
    static void setDiaryWindow(DiaryWindowProvider provider);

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

    // The system's alert box (data-root error and the like). Tests replace
    // it to see the text without a modal loop.
    void ShowAlert(const QString &message);
    using AlertHook = std::function<void(const QString &)>;
    static void setAlertHook(AlertHook hook);

    // ---- Services of other windows; each is defined in its subsystem's
    // folder and does only what its window needs until that window exists.
    void Gekkan();                        // month calendar (month_calendar/)
    void Nenkan(bool fromMonthCalendar);  // year calendar (year_calendar/)
    void Mokuji();                        // contents of all pages (contents/)
    void HMokuji();                       // contents tree (contents/)
    void MakeMokuTuki();                  // year/month submenus (contents/)
    void MakeColorSet();                  // colour-set submenu (colours/)
    void SaveCSD();                       // save the colours as a set (colours/)
    void LoadColorSet();                  // the set named by Ans becomes the colours (colours/)
    void SaveColorSet();                  // the colours saved as the set named by Ans (colours/)
    void fromFennelToMorrow();            // first-start migration (maintenance/)
    void MarkMokuji();                    // contents of the marked pages (contents/)
    void HanniMokuji(const Date &from, const Date &to); // contents of a date range (contents/)
    void AllInfo();                       // statistics window, afresh (maintenance/)
    void MAllPageAction();                // export of every page (maintenance/)
    void MShioriPageAction();             // export of the marked pages (maintenance/)
    void MBackUpAction();                 // backup of the data root (maintenance/)
    void MPassAction();                   // set or remove the password (maintenance/)
    void MLoadCSetAction(int index);      // load the set named by MLoadCSet(index) (colours/)
    void MSaveCSetAction();               // ask for a name, save the colours as a set (colours/)
    void MCSListAction();                 // colour-set organiser (colours/)
    void showDiaryWindow();               // the diary window to the front

signals:
    // Every way out (quit command, window manager, logout) passes here
    // before the preferences are written; the diary window stores its
    // state and saves its page in answer.
    void savingForQuit();

private:

    static App *s_instance;
    bool m_quitRequested = false;
    bool m_started = false; // the start-up ran through to the diary window
    std::unique_ptr<QLockFile> m_rootLock; // held while this copy runs
};

// The accessor every window and command uses.
inline App *app()
{
    return App::instance();
}
