#pragma once

#include "diary/diary.h"
#include "diary/text_window_controls.h"
#include "platform/date.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class BodyEdit;
class FilledRect;
class LineShape;
class QLabel;

// The diary window: one day's page under its date header. It keeps the
// state of the page shown, answers the pointer on its header, strips and
// grip, and takes its look from the application's settings.
//
// There is one diary window for the whole run, reached through
// textWindow(); closing it stores the window's settings, writes the
// preferences and ends the program. It shows the page of the program's one
// diary and is that diary's page view: other windows save and turn the page
// through the diary, never through this window.
class TextWindow : public QMainWindow, private PageView
{
    Q_OBJECT
public:
    ~TextWindow() override;

    // The single instance: created (hidden, with its start page loaded) on
    // the first call.
    static TextWindow *instance();
    static bool exists();

    // --- State of the window -------------------------------------------
    // The page shown: its date, body as loaded, mark and change flags.
    PageSession *session() const { return &m_diary.session(); }
    Diary &diary() const { return m_diary; }
    Date Today() const;
    int YajiIdo = 0;     // arrow step: 0 written page, 1 year, 2 month, 3 day, 4 week
    int GrX = 0, GrY = 0; // where a resize by the grip started
    int XHosei = 0, YHosei = 0;
    bool FSrip = false;  // find option: mark every page where the word is found
    int FHanni = 0;      // find scope: 0 all pages, 1 this page, 2 marked pages
    int MinW = 0;        // the narrowest the grip and the header allow
    bool Resz = false;   // the pointer is over the resize grip
    bool BWinClose = false;
    int MPosi = -1;      // hover code of the header item under the pointer

    // --- Controls -------------------------------------------------------
    QWidget *control(Ctl id) const { return m_controls[static_cast<int>(id)]; }
    QLabel *label(Ctl id) const;
    FilledRect *rect(Ctl id) const;
    LineShape *line(Ctl id) const;
    BodyEdit *honbun() const;
    QWidget *canvas() const { return m_canvas; }

    // The one-line status and hint label of the header.
    QString nanNoHi() const;
    void setNanNoHi(const QString &text);

    // --- Lifecycle ------------------------------------------------------
    // Restores geometry and options from the settings and opens the start
    // page; runs once, when the window is created.
    void Open();
    // Stores the window's settings and quits (the application then writes
    // the preferences). False, and the program goes on, when the page shown
    // could not be saved.
    bool Close();
    // Another window came to the front: save the page shown.
    void Deactivate();
    // The settings the window keeps between runs go back to the
    // application, and the page shown is saved (every way out of the
    // program passes here before the preferences are written). False when
    // the page could not be saved.
    bool storeForQuit();

    // --- Header ---------------------------------------------------------
    void hidukeHyoji();
    void YajiSel();
    void HelpHyoji(int action);
    void MarkCheck();

    // --- Page turning ---------------------------------------------------
    // Saves the page shown when it changed; false (after a beep and a word
    // in the status line) when it could not be saved.
    bool NKaki();
    // Loads the page of the session's Today.
    void NYomi();
    // Opens the day: saves the page shown first, stays when that fails.
    void turnTo(const Date &date);
    void toggleMark();
    void GoPrevPage();
    void GoNextPage();
    void GoFirstPage();
    void GoLastPage();
    void GoNextShiori();
    void GoPrevShiori();
    void GoToday();
    void MigiYaji();
    void HidariYaji();
    void AnoWinOpen(int action);

    // --- Appearance -----------------------------------------------------
    void SetBackColor();
    void SetFont();
    void DoSimple();
    void ThreeBtns();

    // --- Pointer --------------------------------------------------------
    // The window's own press handler (canvas coordinates); true when it
    // took the press.
    bool windowMouseDown(int x, int y);
    // A drag after a press the window took.
    void windowMouseDrag(int x, int y);
    // Press on the bottom strip at x along it.
    void bottomStripPress(int x);
    void bottomStripHint(int x);
    // The help texts the arrows carry (set by a press on a date part).
    QString prevPageHelp() const;
    QString nextPageHelp() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextWindow(Diary &diary);
    SaveResult saveShownPage() override;
    bool openDay(const Date &date) override;
    void bringToFront() override;
    void createControls();
    void anchorControls(QSize from, QSize to);
    void canvasResized();
    void hoverEnter(Ctl id);
    void hoverExit(Ctl id);
    // Names an item of the menu bar after the window's state.
    static void setMenuText(QStringView item, const QString &text);
    void setFrameWidth(int width);
    void setArrowHelps(const QString &prev, const QString &next);
    Ctl controlOf(QObject *object) const;
    void showPage(const LoadedPage &page);
    void applyTurn(const PageTurn &turn);
    bool reportSave(const SaveResult &result);

    Diary &m_diary;
    PageSession *m_session = nullptr;
    QWidget *m_canvas = nullptr;
    std::array<QWidget *, kControlCount> m_controls{};
    QSize m_laidOutSize{kDesignWidth, kDesignHeight};
    bool m_pressTaken = false;

    static TextWindow *s_instance;
};

// The accessor every part of the program uses.
inline TextWindow *textWindow()
{
    return TextWindow::instance();
}
