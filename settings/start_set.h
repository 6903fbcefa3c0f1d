#pragma once

#include "settings/settings_form.h"

#include <QMainWindow>

class FilledRect;
class HolidayPage;
class MainPage;
class StaticText;
class UserPage;

// The settings window "SetUp". It works on a copy of the settings: opening
// loads them from the application object, OK stores what was changed and
// applies it to the diary window at once, Cancel and the close box drop it.
// Every close remembers the page shown for the next opening. There is at
// most one; the settings command always replaces it by a fresh one. Like
// every window it carries the menu bar; its controls stand on a canvas of
// the layout's fixed size below it.
class StartSet : public QMainWindow
{
    Q_OBJECT
public:
    // The open window, or a new one, shown.
    static StartSet *instance();
    // The open window, or null.
    static StartSet *existing();

    // The page shown: 0 user, 1 main, 2 holidays.
    int SUTabPanel() const { return m_page; }
    void setPage(int page);
    // Restyles the three tabs for the page shown.
    void tbset();

    // Stores the edits, applies them to the diary window, closes.
    void OKAction();

    // The form as the controls hold it now.
    SettingsForm form() const;

    UserPage *userPage = nullptr;
    MainPage *mainPage = nullptr;
    HolidayPage *holidayPage = nullptr;
    FilledRect *tobehave = nullptr, *toappear = nullptr, *toholiday = nullptr;
    StaticText *UserKidouBtn = nullptr, *MainPageBtn = nullptr, *syukujituBtn = nullptr;
    FilledRect *OK = nullptr, *Cancel = nullptr;
    StaticText *OKBtn = nullptr, *cancelBtn = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StartSet();
    void Open();
    void applyToDiaryWindow(const QString &title);

    QWidget *m_canvas = nullptr;
    QList<QWidget *> m_pages;
    int m_page = 0;
    SettingsForm m_loaded;
    mutable SettingsForm m_form;
};

// The accessor the rest of the program uses.
inline StartSet *startSet()
{
    return StartSet::instance();
}
