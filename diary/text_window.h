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
class DateHeaderPane;
class FilledRect;
class PageStrip;

// The diary window: one day's page under its date header. It lays out its
// panes (the date header, the page-turning strips, the page frame with the
// body, the resize grip), routes what the user does on them to the page
// session, and takes its look from the application's settings.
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

    // --- The page shown -------------------------------------------------
    // Its date, body as loaded, mark and change flags.
    PageSession *session() const { return &m_diary.session(); }
    Diary &diary() const { return m_diary; }
    Date Today() const;
    // The body field, for the window's own menu commands.
    BodyEdit *honbun() const;

    // --- The body, for find and the lists of found pages ------------------
    // The text as it stands on screen.
    QString bodyText() const;
    // Where the next search in the body begins: the end of the selection.
    qsizetype searchPosition() const;
    // Selects a found word, as far as the body reaches.
    void showFoundWord(qsizetype start, qsizetype length);
    // The next search in the body begins at its top.
    void searchFromTop();
    // The replacement takes the selection's place.
    void replaceSelection(const QString &text);
    // A command that would edit the page shown (a date, a paste, an
    // import, a replacement, an undo): on a page held as it is it is
    // refused as a typed key is, and true is returned.
    bool refusesEdit();
    // Shows the day's page as it is stored, without saving the page shown:
    // the caller has saved it (find next on its way to the next page, find
    // all after marking the pages it found).
    void showStoredPage(const Date &date);

    // --- The header's status line ---------------------------------------
    QString statusLine() const;
    // A word for the user in the status line (a result, a refusal, a
    // failure's reason); the holiday line comes back with the next header.
    void showStatus(const QString &text);

    // --- The arrows' step -----------------------------------------------
    // 0 written page, 1 year, 2 month, 3 day, 4 week.
    int arrowStep() const { return m_yajiIdo; }
    // The next step in that order, after the week the written page again.
    void cycleArrowStep();

    // --- Lifecycle ------------------------------------------------------
    // Stores the window's settings and quits (the application then writes
    // the preferences). False, and the program goes on, when the page shown
    // could not be saved.
    bool Close();
    // The settings the window keeps between runs go back to the
    // application, and the page shown is saved (every way out of the
    // program passes here before the preferences are written). A page too
    // long to be saved has its text kept in the Data folder instead, told
    // of at the next start. False when the page could be neither saved nor
    // kept.
    bool storeForQuit();

    // --- Header ---------------------------------------------------------
    void hidukeHyoji();
    void YajiSel();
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

    // --- Appearance, taken from the settings ----------------------------
    void SetBackColor();
    void SetFont();
    void DoSimple();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextWindow(Diary &diary);
    // Restores geometry and options from the settings and opens the start
    // page; runs once, when the window is created.
    void Open();
    // Another window came to the front: save the page shown.
    void Deactivate();
    SaveResult saveShownPage() override;
    bool openDay(const Date &date) override;
    void bringToFront() override;

    // The window's own controls: the strips, the page frame, the body and
    // the grip; the header's items belong to the header pane.
    QWidget *control(Ctl id) const { return m_controls[static_cast<int>(id)]; }
    FilledRect *rect(Ctl id) const;
    PageStrip *strip(Ctl id) const;
    void createControls();
    void connectPanes();
    void anchorControls(QSize from, QSize to);
    void canvasResized();

    void HelpHyoji(int action);
    void ThreeBtns();
    void AnoWinOpen(int action);
    // Names an item of the menu bar after the window's state.
    static void setMenuText(QStringView item, const QString &text);
    void setFrameWidth(int width);

    // The pointer: the hints of the header items, the window's own press
    // handler (canvas coordinates; true when it took the press; it acts on
    // the header item the pointer rests on), drags after it, and the bottom
    // strip at x along it.
    void headerItemEntered(int hoverCode);
    void headerItemLeft(int hoverCode);
    bool windowMouseDown(int x, int y);
    void windowMouseDrag(int x, int y);
    void bottomStripPress(int x);
    void bottomStripHint(int x);
    Ctl controlOf(QObject *object) const;

    void showPage(const LoadedPage &page);
    void applyTurn(const PageTurn &turn);
    bool reportSave(const SaveResult &result);

    Diary &m_diary;
    PageSession *m_session = nullptr;
    QWidget *m_canvas = nullptr;
    DateHeaderPane *m_header = nullptr;
    std::array<QWidget *, kControlCount> m_controls{};
    QSize m_laidOutSize{kDesignWidth, kDesignHeight};

    int m_yajiIdo = 0;       // the arrows' step, as arrowStep()
    int m_minW = 0;          // the narrowest the grip and the header allow
    bool m_overGrip = false; // the pointer is over the resize grip
    // Where a resize by the grip started, and the pointer's distance from
    // the window's right and bottom edges then.
    QPoint m_gripPress;
    QPoint m_gripOffset;
    bool m_pressTaken = false;
    // Why the page shown is held as it is, told once in the message box.
    QString m_heldNotice;
    bool m_heldNoticeShown = false;

    static TextWindow *s_instance;
};

// The accessor every part of the program uses.
inline TextWindow *textWindow()
{
    return TextWindow::instance();
}
