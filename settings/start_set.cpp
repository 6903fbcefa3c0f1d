/*
 * Runs the settings window: one instance that holds the user, main and holiday pages on a fixed
 * canvas, with tabs and OK/Cancel drawn as rectangles and labels. instance creates the window and
 * calls Open, which loads one SettingsForm into both m_loaded and the working m_form that the
 * pages edit by reference. OK makes the pages store, commits only the differences, saves the
 * holidays, then updates the diary window and closes. Closing by any route records the current
 * page in STP for the next opening.
 */
#include "settings/start_set.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "diary/text_window.h"
#include "holidays/holiday_page.h"
#include "holidays/layout_controls.h"
#include "holidays/rect_help.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/folder_handles.h"
#include "platform/qcolor_bridge.h"
#include "settings/layout_rows.h"
#include "settings/main_page.h"
#include "settings/user_page.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>

#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The QPointer becomes null when the window is deleted, and closeEvent clears it even before that.
QPointer<StartSet> s_window;

constexpr QRgb kTabFill = 0xFFF4BF, kTabEdge = 0xFFA900, kTabText = 0xFF8C19, kWhite = 0xFFFFFF;
constexpr auto H = Face::Hiragino, G = Face::Geneva;
constexpr auto C = Qt::AlignHCenter;

// The window's own controls, in stacking order; the pages lie below them.
const std::array kRows{
    rectRow(u"OK", -1, 308, 306, 72, 18, 0xFF8C19, 2, 0xFFA900),
    labelRow(u"OKBtn", -1, 308, 307, 72, 17, u"OK", u"設定を現在の状態に変更して終了します。", G, 10, RowBold,
             C, kWhite),
    rectRow(u"Cancel", -1, 229, 306, 72, 18, 0xFF0000, 2, 0xFF4C4C),
    labelRow(u"cancelBtn", -1, 229, 307, 72, 17, u"Cancel", u"設定を変更せずに終了します。", G, 10, RowBold,
             C, kWhite),
    rectRow(u"toappear", -1, 107, 4, 92, 22, kTabFill, 1, kTabEdge),
    rectRow(u"tobehave", -1, 12, 4, 92, 22, kTabFill, 1, kTabEdge),
    labelRow(u"UserKidouBtn", -1, 12, 8, 92, 19, u"ユーザ／起動時",
             u"ユーザ情報入力や、日記起動時の動作設定、パスワード設定をおこないます。", H, 11, 0, C,
             kTabText),
    labelRow(u"MainPageBtn", -1, 107, 8, 92, 19, u"メインページ",
             u"新規ページでのフォント指定、メインウインドウなどの色設定、画面設定、ボタンの設定などをおこない"
             u"ます。",
             H, 11, 0, C, kTabText),
    rectRow(u"toholiday", -1, 202, 4, 92, 22, kTabFill, 1, kTabEdge),
    labelRow(u"syukujituBtn", -1, 199, 8, 92, 19, u"祝日", u"祝日の設定をします。", H, 11, 0, C, kTabText),
    lineRow(u"Line2", -1, 103, 5, 103, 24, 1, kTabEdge),
    lineRow(u"Line3", -1, 198, 5, 198, 24, 1, kTabEdge),
    lineRow(u"Line5", -1, 293, 5, 293, 24, 1, kTabEdge),
};

// The page frames' colours, which the tabs continue.
const QColor kPageFill(0xFF, 0xF4, 0xBF);
const QColor kPageEdge(0xFF, 0x8C, 0x19);

// Asked for only when the typed range is above 365. Returning the largest qint32 means the range
// is never cut.
qint32 diaryItemCount()
{
    const QString folder = app()->GetDiaryFolder();
    // Without a diary folder there is nothing to measure the range by.
    if (folder.isEmpty())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(FolderHandles::entriesBelowRoot(folder).size());
}

} // namespace

// A window is created, loaded and shown only when none exists; an existing one is returned as it
// is, without loading again.
StartSet *StartSet::instance()
{
    if (!s_window) {
        s_window = new StartSet();
        s_window->Open();
        s_window->show();
    }
    return s_window;
}

// Never creates a window; null when none is open.
StartSet *StartSet::existing()
{
    return s_window;
}

StartSet::StartSet()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(u"SetUp"_s);
    setMenuBar(Menu::instance()->createMenuBar(this));
    m_canvas = new QWidget(this);
    m_canvas->setFixedSize(402, 337);
    setCentralWidget(m_canvas);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowBackground(m_canvas, QColor(0xFF, 0xD0, 0x72));

    // The pages keep m_form by reference; it is filled later, in Open, before their load calls.
    userPage = new UserPage(m_form, m_canvas);
    mainPage = new MainPage(m_form, m_canvas);
    auto *holidays = new QWidget(m_canvas);
    holidayPage = new HolidayPage(holidays);
    holidayPage->setGeometry(HolidayPage::kGeometry);
    // The order here is the page index used by setPage and tbset: 0 user, 1 main, 2 holidays. The
    // holiday page sits inside a full-canvas holder so that it keeps its own geometry.
    m_pages = {userPage, mainPage, holidays};
    for (QWidget *page : m_pages) {
        page->setGeometry(m_canvas->rect());
        // Lets eventFilter show the help text for tooltips raised on the pages and the canvas.
        page->installEventFilter(this);
    }
    m_canvas->installEventFilter(this);

    // Only the pointers fetched below are kept once the constructor ends.
    ControlSet controls;
    controls.build(m_canvas, kRows);
    OK = controls.get<FilledRect>(u"OK");
    OKBtn = controls.get<StaticText>(u"OKBtn");
    Cancel = controls.get<FilledRect>(u"Cancel");
    cancelBtn = controls.get<StaticText>(u"cancelBtn");
    tobehave = controls.get<FilledRect>(u"tobehave");
    toappear = controls.get<FilledRect>(u"toappear");
    toholiday = controls.get<FilledRect>(u"toholiday");
    UserKidouBtn = controls.get<StaticText>(u"UserKidouBtn");
    MainPageBtn = controls.get<StaticText>(u"MainPageBtn");
    syukujituBtn = controls.get<StaticText>(u"syukujituBtn");
    // The buttons' colours are the diary's own button colours.
    OK->setFill(toQColor({0.083, 0.9, 1.0}));
    OK->setBorder(2, toQColor({0.11, 1.0, 1.0}));
    Cancel->setFill(toQColor({0.0, 1.0, 1.0}));
    Cancel->setBorder(2, toQColor({0.0, 0.7, 1.0}));

    connect(OKBtn, &StaticText::pressed, this, &StartSet::OKAction);
    connect(cancelBtn, &StaticText::pressed, this, &QWidget::close);
    connect(UserKidouBtn, &StaticText::pressed, this, [this] { setPage(0); });
    connect(MainPageBtn, &StaticText::pressed, this, [this] { setPage(1); });
    connect(syukujituBtn, &StaticText::pressed, this, [this] { setPage(2); });
}

void StartSet::Open()
{
    App *a = app();
    TextWindow *diary = textWindow();
    // The title field shows the diary window's title when that window exists, else TTL, else
    // "Diary".
    const QString title = diary ? diary->windowTitle() : (a->TTL.isEmpty() ? u"Diary"_s : a->TTL);
    m_loaded = loadSettingsForm(*a, title);
    // The working copy starts equal to m_loaded, so commit later stores only what the user
    // changed.
    m_form = m_loaded;
    setWindowBackground(m_canvas, toQColor(a->TBC));
    userPage->load();
    mainPage->load();
    holidayPage->ShukuYomi();
    holidayPage->selectYearField(true);
    // A stored page outside 0–2 falls back to the user page.
    setPage(a->STP >= 0 && a->STP <= 2 ? a->STP : 0);
}

void StartSet::setPage(int page)
{
    m_page = page;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == page);
    tbset();
}

// Every tab is shortened to 21 rows and given the page edge colour along its bottom border; the
// shown page's tab then gets the page fill colour there, so it appears open into the page.
void StartSet::tbset()
{
    const std::array tabs{tobehave, toappear, toholiday};
    for (FilledRect *tab : tabs) {
        // One row short, so the tab ends on the page frame's top row.
        tab->resize(tab->width(), 21);
        tab->setBorder(tab->borderWidth(), tab->borderTopLeft(), kPageEdge);
    }
    for (StaticText *label : {UserKidouBtn, MainPageBtn, syukujituBtn})
        label->setTextColor(kPageEdge);
    // The tab of the page shown opens into it.
    if (m_page >= 0 && m_page < 3)
        tabs[m_page]->setBorder(tabs[m_page]->borderWidth(), tabs[m_page]->borderTopLeft(), kPageFill);
}

// Each page writes its controls into m_form first; the caller gets a copy.
SettingsForm StartSet::form() const
{
    userPage->store();
    mainPage->store();
    return m_form;
}

void StartSet::OKAction()
{
    const SettingsForm now = form();
    const CommitOutcome outcome = commitSettingsForm(now, m_loaded, *app(), diaryItemCount);
    // The alert reports the number the range was cut to.
    if (outcome.rangeLimitedTo)
        app()->ShowAlert(u"めくれすぎます。"_s + QString::number(*outcome.rangeLimitedTo) +
                         u"にしておきます。"_s);
    QString error;
    // A holiday save that fails beeps and shows the error, but the other settings are still
    // applied and the window still closes.
    if (!holidayPage->ShukuKaki(&error)) {
        beep();
        OKDialog::notice(error);
    }
    applyToDiaryWindow(outcome.windowTitle);
    close();
}

void StartSet::applyToDiaryWindow(const QString &title)
{
    // The menu item's caption follows the new title.
    if (QAction *item = Menu::instance()->item(u"MAllInfo"))
        item->setText(menuCaptionOf(title) + u"について..."_s);
    TextWindow *diary = textWindow();
    if (!diary)
        return;
    diary->setWindowTitle(title);
    // The page is read again so that it shows under the new settings; a
    // page that cannot be saved first keeps its text on screen instead.
    // Reading it places the caret with no selection.
    if (diary->NKaki()) {
        diary->NYomi();
    } else {
        const QString why = diary->statusLine();
        diary->hidukeHyoji();
        diary->showStatus(why);
    }
    diary->SetFont();
    diary->SetBackColor();
    diary->DoSimple();
    diary->MarkCheck();
}

void StartSet::closeEvent(QCloseEvent *event)
{
    // STP is recorded before the event is handed on, so the next window opens on this page.
    app()->STP = m_page;
    QMainWindow::closeEvent(event);
    // A closed window goes for good: the next request makes a fresh one,
    // even before this one has been deleted.
    if (event->isAccepted() && s_window == this)
        s_window = nullptr;
}

void StartSet::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter act as OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OKAction();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Tooltip events from the canvas and the pages show the help of the rectangle under the pointer;
// other events go to the base class.
bool StartSet::eventFilter(QObject *watched, QEvent *event)
{
    // The button faces carry help texts their captions lack.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType())
        return showHelpOfRectUnder(static_cast<QWidget *>(watched), event);
    return QMainWindow::eventFilter(watched, event);
}
