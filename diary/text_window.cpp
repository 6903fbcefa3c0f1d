#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "app/wait_dialog.h"
#include "diary/date_header_pane.h"
#include "diary/diary_shapes.h"
#include "diary/layout_control.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/page_strip.h"
#include "diary/the_diary.h"
#include "diary/when_go.h"
#include "diary/window_paint.h"
#include "menus/menu.h"
#include "platform/beep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

TextWindow *TextWindow::s_instance = nullptr;

TextWindow *TextWindow::instance()
{
    if (!s_instance) {
        s_instance = new TextWindow(theDiary());
        s_instance->Open();
    }
    return s_instance;
}

bool TextWindow::exists()
{
    return s_instance != nullptr;
}

TextWindow::TextWindow(Diary &diary) : m_diary(diary), m_session(&diary.session())
{
    m_diary.setPageView(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"textWindow"_s);
    setWindowTitle(u"Diary"_s);
    // No close box: the diary is closed through its menu, which runs the
    // whole quit sequence. Zoom and minimise stay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(353, 150);
    setMaximumSize(1016, 720);
    // Its close request during long work quits as a quit signal would.
    waitModule::setQuitWindow(this);

    setMenuBar(Menu::instance()->createMenuBar(this));

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(u"textWindowCanvas"_s);
    m_canvas->setMouseTracking(true);
    m_canvas->installEventFilter(this);
    WindowPaint::setBackground(m_canvas, QColor(0xFF, 0xD0, 0x72));
    setCentralWidget(m_canvas);
    createControls();
    connectPanes();
    resize(kDesignWidth, kDesignHeight);
}

TextWindow::~TextWindow()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (m_diary.pageView() == this)
        m_diary.setPageView(nullptr);
}

FilledRect *TextWindow::rect(Ctl id) const
{
    return qobject_cast<FilledRect *>(control(id));
}

PageStrip *TextWindow::strip(Ctl id) const
{
    return qobject_cast<PageStrip *>(control(id));
}

BodyEdit *TextWindow::honbun() const
{
    return static_cast<BodyEdit *>(control(Ctl::honbun));
}

QString TextWindow::bodyText() const
{
    return honbun()->pageText();
}

qsizetype TextWindow::searchPosition() const
{
    return honbun()->pageSelectionEnd();
}

void TextWindow::showFoundWord(qsizetype start, qsizetype length)
{
    const qsizetype from = qMax(qsizetype(0), start);
    honbun()->selectInPage(from, from + length);
}

void TextWindow::searchFromTop()
{
    showFoundWord(0, 0);
}

void TextWindow::replaceSelection(const QString &text)
{
    honbun()->insertInPage(text);
}

bool TextWindow::refusesEdit()
{
    if (!m_session->held())
        return false;
    beep();
    if (!m_heldNoticeShown) {
        m_heldNoticeShown = true;
        OKDialog::notice(m_heldNotice);
    }
    return true;
}

void TextWindow::showStoredPage(const Date &date)
{
    m_session->setToday(date);
    NYomi();
}

QString TextWindow::statusLine() const
{
    return m_header->statusLine();
}

void TextWindow::showStatus(const QString &text)
{
    m_header->showStatus(text);
}

void TextWindow::createControls()
{
    for (int i = 0; i < kControlCount; ++i) {
        const ControlLayout &row = controlLayout(static_cast<Ctl>(i));
        if (DateHeaderPane::holds(row.id))
            continue;
        QWidget *w = makeLayoutControl(row, m_canvas);
        // The frame and the grip answer the pointer through the window; the
        // strips report on their own.
        if (row.kind == ControlKind::Rect || row.kind == ControlKind::Grip) {
            if (!qobject_cast<PageStrip *>(w))
                w->installEventFilter(this);
        }
        m_controls[i] = w;
    }
    // The header lies over nothing else of the window: it ends where the
    // page frame begins.
    m_header = new DateHeaderPane(m_canvas);
}

void TextWindow::connectPanes()
{
    connect(m_header, &DateHeaderPane::pointerEntered, this, &TextWindow::headerItemEntered);
    connect(m_header, &DateHeaderPane::pointerLeft, this, &TextWindow::headerItemLeft);
    connect(m_header, &DateHeaderPane::dateRowPressed, this, [this](Qt::KeyboardModifiers modifiers) {
        if (modifiers & Qt::ShiftModifier)
            GoToday();
        else
            WhenGo::showDialog();
    });

    PageStrip *bottom = strip(Ctl::SimpleMekuriBottom);
    connect(bottom, &PageStrip::pressedAt, this, &TextWindow::bottomStripPress);
    // The release names the turn a press there would make from the new page.
    connect(bottom, &PageStrip::releasedAt, this, &TextWindow::bottomStripHint);
    connect(bottom, &PageStrip::pointerAt, this, &TextWindow::bottomStripHint);
    PageStrip *right = strip(Ctl::SimpleMekuriRight);
    connect(right, &PageStrip::pressedAt, this, &TextWindow::GoNextPage);
    connect(right, &PageStrip::pointerAt, this, [this] { showStatus(u"次の記入済みページを開きます。"_s); });
    PageStrip *left = strip(Ctl::SimpleMekuriLeft);
    connect(left, &PageStrip::pressedAt, this, &TextWindow::GoPrevPage);
    connect(left, &PageStrip::pointerAt, this, [this] { showStatus(u"前の記入済みページを開きます。"_s); });
    for (PageStrip *each : {bottom, right, left})
        connect(each, &PageStrip::pointerLeft, this, [this] { showStatus(QString()); });

    // The status line is narrow: the first key typed into a page held as
    // it is says why in the message box, the later ones beep.
    connect(honbun(), &BodyEdit::editRefused, this, [this] { refusesEdit(); });
}

void TextWindow::anchorControls(QSize from, QSize to)
{
    m_header->follow(from, to);
    if (from == to)
        return;
    for (int i = 0; i < kControlCount; ++i)
        if (m_controls[i])
            anchorLayoutControl(m_controls[i], controlLayout(static_cast<Ctl>(i)), from, to);
}

void TextWindow::canvasResized()
{
    const QSize now = m_canvas->size();
    if (now.isEmpty())
        return;
    anchorControls(m_laidOutSize, now);
    m_laidOutSize = now;
    DoSimple();
}

void TextWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Another window came to the front: keep what was written.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Deactivate();
}
