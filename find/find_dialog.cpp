/*
 * Builds and runs the find window as one QMainWindow held in s_instance: instance() creates it on
 * first use and fills it from the stored settings through Open, and the destructor or closeEvent
 * clears the pointer again. createControls lays painted rectangles under clickable labels to serve
 * as the visible buttons, plus an off-window QPushButton that carries Return. BtnCheck repaints
 * those buttons and enables the hidden one according to whether the find word is empty. Each of
 * the three search actions first runs FNEKaki, which copies the scope, the mark option and both
 * words out to the diary and to app(), and then calls the find service. storePlace does the same
 * with the window position when the window closes or loses activation.
 */
#include "find/find_dialog.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "app/controls.h"
#include "app/window_kind.h"
#include "diary/diary.h"
#include "diary/the_diary.h"
#include "diary/text_window.h"
#include "find/find_service.h"
#include "menus/menu.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Null while no dialog exists; set by instance() and cleared by whichever of the destructor and
// closeEvent runs first.
FindIn *FindIn::s_instance = nullptr;

namespace {

// Ink colour shared by the field frames, the side labels and the typed text.
const QColor kInk(0x3F, 0x15, 0x00);

// Button colours while a search can start and while the word is empty.
struct ButtonLook
{
    HsvColor fill, border;
};
// The ready looks apply while the find field holds text and the pale ones while it is empty;
// BtnCheck picks between them.
constexpr ButtonLook kSearchReady{{0.083, 0.9, 1}, {0.11, 0.55, 1}};
constexpr ButtonLook kSearchPale{{0.066, 0.2, 1}, {0.066, 0.2, 1}};
constexpr ButtonLook kReplaceReady{{0, 1, 1}, {0, 0.4, 1}};
constexpr ButtonLook kReplacePale{{0, 0.2, 1}, {0, 0.2, 1}};

// Border width 2 matches the frames that createControls draws around the fields.
void paint(FilledRect *rect, const ButtonLook &look)
{
    rect->setFill(toQColor(look.fill));
    rect->setBorder(2, toQColor(look.border));
}

QFont osaka()
{
    return layoutFont(u"Osaka"_s, 10);
}

} // namespace

FindIn *FindIn::instance()
{
    // Only the first call builds and fills the dialog. Later calls return it untouched, so
    // whatever was typed stays until the dialog closes.
    if (!s_instance) {
        s_instance = new FindIn();
        // Open runs after construction, so the fields are filled from the settings once per dialog
        // lifetime and not on each later instance() call.
        s_instance->Open();
    }
    return s_instance;
}

FindIn::FindIn()
{
    // Closing deletes the object, so the next instance() call must build a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowKind(this, WindowKind::Find);
    setWindowTitle(u"検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMenuBar(Menu::instance()->createMenuBar(this));
    Menu::instance()->registerWindow(this, MenuWindowKind::Find);
    m_canvas = new QWidget(this);
    m_canvas->setAutoFillBackground(true);
    // The control geometry below is laid out against this fixed canvas size.
    m_canvas->setFixedSize(313, 225);
    setCentralWidget(m_canvas);
    // changeEvent replaces this with settings().TBC each time the window becomes active.
    setBackColor({0.1228, 0.102, 1.0}); // the laid-out #FFF8E5 until the colour set's applies
    createControls();
}

FindIn::~FindIn()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void FindIn::setBackColor(const HsvColor &colour)
{
    // Only the canvas palette changes; the window itself keeps its own palette.
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    m_canvas->setPalette(pal);
}

void FindIn::createControls()
{
    QWidget *c = m_canvas;
    GroupBox1 = new QGroupBox(u"検索範囲"_s, c);
    GroupBox1->setGeometry(43, 75, 245, 47);
    GroupBox1->setFont(osaka());

    // White frames that sit behind the entry fields; the lower one belongs to the replacement
    // field and starts hidden with it.
    auto box = [c](int x, int y) {
        auto *r = new FilledRect(c);
        r->setGeometry(x, y, 240, 23);
        r->setFill(Qt::white);
        r->setBorder(2, kInk);
        return r;
    };
    Rectangle2 = box(48, 55);
    Rectangle2->hide();
    Rectangle1 = box(48, 21);

    auto label = [c](const QString &text, QRect g, const QColor &colour) {
        auto *t = new StaticText(text, c);
        t->setGeometry(g);
        t->setFont(osaka());
        t->setTextColor(colour);
        t->setAlignment(Qt::AlignCenter);
        return t;
    };
    StaticText1 = label(u"検索"_s, {9, 24, 38, 18}, kInk);

    // The frameless fields sit 4 points inside the frames that box draws (x 52 against 48, y 25
    // against 21, width 232 against 240), so a frame shows on every side.
    auto field = [c](int y) {
        auto *e = new QLineEdit(c);
        e->setGeometry(52, y, 232, 15);
        e->setFont(osaka());
        e->setFrame(false);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Text, kInk);
        pal.setColor(QPalette::Base, Qt::white);
        e->setPalette(pal);
        return e;
    };
    Word = field(25);
    // The replacement controls (field, frame, label, all-replace button and its label) are all
    // created hidden.
    TikanWord = field(59);
    TikanWord->hide();
    StaticText2 = label(u"置換"_s, {9, 57, 38, 20}, kInk);
    StaticText2->hide();

    // A button is only a painted rectangle. The label laid over it emits the press signal, so the
    // press handlers connect to the labels.
    auto button = [c](QRect g) {
        auto *r = new FilledRect(c);
        r->setGeometry(g);
        return r;
    };
    FindButton = button({204, 176, 82, 22});
    StaticText3 = label(u"検索（一覧）"_s, {209, 176, 75, 22}, Qt::white);
    ZentikanButton = button({27, 176, 82, 22});
    ZentikanButton->hide();
    StaticText5 = label(u"全置換"_s, {27, 180, 82, 14}, Qt::white);
    StaticText5->hide();

    HiddenFindButton = new QPushButton(u"名称未設定"_s, c);
    HiddenFindButton->setGeometry(500, 3, 60, 20);
    HiddenFindButton->setFont(layoutFont(u"System"_s, 12));
    // Stays disabled until BtnCheck finds a word, which also makes it the default button.
    HiddenFindButton->setEnabled(false);
    // It lies beyond the window's edge to carry Return alone; holding the
    // keyboard there, unseen, it would take Space too.
    HiddenFindButton->setFocusPolicy(Qt::NoFocus);

    SlipCB = new QCheckBox(u"検出されたページにチェックマーク"_s, c);
    SlipCB->setGeometry(47, 137, 186, 16);
    SlipCB->setFont(osaka());

    NextBtn = button({116, 176, 82, 22});
    StaticText4 = label(u"次を検索"_s, {116, 176, 82, 22}, Qt::white);

    // Screen order left to right: all pages, marked pages, this page.
    auto radio = [this](const QString &text, QRect g) {
        auto *r = new QRadioButton(text, GroupBox1);
        // The geometry is given in canvas coordinates and shifted by the group box's origin (43,
        // 75), because the buttons are children of the box.
        r->setGeometry(g.translated(-43, -75));
        r->setFont(osaka());
        return r;
    };
    APRbtn = radio(u"全ページ"_s, {57, 92, 58, 20});
    TPRbtn = radio(u"このページ"_s, {208, 92, 68, 20});
    MPRbtn = radio(u"チェックマーク"_s, {124, 92, 78, 20});
    APRbtn->setChecked(true);
    // The substitute font needs more room than the layout gave: each button
    // gets what its caption needs and the ones to its right move along.
    int right = -1;
    // Worked in box coordinates: APR starts at 14 with width 58, so its right edge is 71. If its
    // caption needs 80, the right edge becomes 93, and MPR at 81 lies within 4 of it, so MPR moves
    // to 98.
    for (QRadioButton *r : {APRbtn, MPRbtn, TPRbtn}) {
        QRect g = r->geometry();
        g.setWidth(std::max(g.width(), r->sizeHint().width()));
        if (right >= 0 && g.left() <= right + 4)
            g.moveLeft(right + 5);
        r->setGeometry(g);
        right = g.right();
    }
    // Grows the box and never shrinks it, leaving six points after the last button's right edge.
    GroupBox1->resize(std::max(GroupBox1->width(), right + 7), GroupBox1->height());

    // Edits and selection changes in either field rerun BtnCheck, though only the find word
    // decides the result.
    connect(Word, &QLineEdit::textChanged, this, &FindIn::BtnCheck);
    connect(Word, &QLineEdit::selectionChanged, this, &FindIn::BtnCheck);
    connect(TikanWord, &QLineEdit::textChanged, this, &FindIn::BtnCheck);
    connect(TikanWord, &QLineEdit::selectionChanged, this, &FindIn::BtnCheck);
    connect(StaticText3, &StaticText::pressed, this, &FindIn::FndWrdItiran);
    // Pressing the all-replace label stores the choices only when the find word is not empty.
    connect(StaticText5, &StaticText::pressed, this, [this] {
        if (!Word->text().isEmpty())
            FNEKaki();
    });
    // Return reaches this button through keyPressEvent, which clicks it from any control.
    connect(HiddenFindButton, &QPushButton::clicked, this, &FindIn::FndWrdNext);
    connect(SlipCB, &QCheckBox::clicked, this, &FindIn::BtnCheck);
    connect(StaticText4, &StaticText::pressed, this, &FindIn::nextPressed);
    // Choosing "all pages" or "marked pages" starts the page list afresh;
    // "this page" needs no list.
    connect(APRbtn, &QRadioButton::pressed, this, [] { theDiary().findNext().clear(); });
    connect(MPRbtn, &QRadioButton::pressed, this, [] { theDiary().findNext().clear(); });
}

void FindIn::Open()
{
    // Reads from settings(), while FNEKaki and storePlace write to app().
    const Settings *a = &settings();
    TextWindow *w = textWindow();
    // The stored place is the content area's top-left corner, as for every
    // other window; the window manager's frame lies around it. The size is
    // the laid-out one.
    adjustSize();
    QRect place = geometry();
    place.moveTopLeft(QPoint(a->FNX, a->FNY));
    setGeometry(place);
    // Any stored scope other than 1 or 2 checks all pages.
    switch (w->diary().findChoice().scope) {
    case 1:
        TPRbtn->setChecked(true);
        break;
    case 2:
        MPRbtn->setChecked(true);
        break;
    default:
        APRbtn->setChecked(true);
        break;
    }
    SlipCB->setChecked(w->diary().findChoice().markFound);
    Word->setText(a->Kensakugo);
    TikanWord->setText(a->Tikango);
    // An empty page disables the this-page scope and checks all pages, overriding whichever scope
    // was restored above.
    if (w->bodyText().isEmpty()) {
        TPRbtn->setEnabled(false);
        APRbtn->setChecked(true);
    } else {
        TPRbtn->setEnabled(true);
    }
    // Both fields start fully selected, so typing replaces the stored words; the find word gets
    // the focus.
    Word->selectAll();
    TikanWord->selectAll();
    Word->setFocus();
    // Called directly so the buttons are painted even when filling the fields emitted no change.
    BtnCheck();
}

void FindIn::BtnCheck()
{
    // Only the find word decides this; the replacement word and the mark option play no part.
    const bool ready = !Word->text().isEmpty();
    paint(FindButton, ready ? kSearchReady : kSearchPale);
    paint(NextBtn, ready ? kSearchReady : kSearchPale);
    paint(ZentikanButton, ready ? kReplaceReady : kReplacePale);
    HiddenFindButton->setEnabled(ready);
    // As the default button it takes Return, and keyPressEvent clicks it only while it is enabled.
    HiddenFindButton->setDefault(ready);
}

void FindIn::FNEKaki()
{
    FindChoice &choice = theDiary().findChoice();
    choice.markFound = SlipCB->isChecked();
    // The checked radio button maps to the stored scope: marked pages 2, this page 1, otherwise 0.
    choice.scope = MPRbtn->isChecked() ? 2 : TPRbtn->isChecked() ? 1 : 0;
    app()->Kensakugo = Word->text();
    app()->Tikango = TikanWord->text();
}

void FindIn::FndWrdNext()
{
    if (Word->text().isEmpty())
        return;
    FNEKaki();
    // Clears the diary's page list before searching, as the scope buttons do; nextPressed keeps
    // the list, so repeated presses go on through it.
    theDiary().findNext().clear();
    FindWordThisPage(theDiary().findChoice().scope);
}

void FindIn::nextPressed()
{
    if (Word->text().isEmpty())
        return;
    FNEKaki();
    // After the search the diary window is brought forward over the dialog.
    TextWindow *w = textWindow();
    FindWordThisPage(theDiary().findChoice().scope);
    bringForward(w);
}

void FindIn::FndWrdItiran()
{
    if (Word->text().isEmpty())
        return;
    FNEKaki();
    theDiary().findNext().clear();
    FindItiran();
}

void FindIn::storePlace()
{
    // geometry() excludes the window frame, which matches the content-area corner that Open
    // restores.
    const QPoint place = geometry().topLeft();
    app()->FNX = place.x();
    app()->FNY = place.y();
    FNEKaki();
}

void FindIn::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the dialog as its close box does; the word is kept.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    // Return belongs to the default button wherever the focus stands (the
    // word, a scope button, the mark option): a window, unlike a dialog,
    // does not pass it on by itself. The word field leaves Return to us.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // A disabled hidden button means an empty word, so Return is consumed without a search.
        if (HiddenFindButton->isEnabled())
            HiddenFindButton->click();
        return;
    }
    // All other keys go to QMainWindow's default handling.
    QMainWindow::keyPressEvent(event);
}

void FindIn::closeEvent(QCloseEvent *event)
{
    // Stores place and choices before clearing s_instance; WA_DeleteOnClose then deletes the
    // object, and the destructor's check finds the pointer already cleared.
    storePlace();
    if (s_instance == this)
        s_instance = nullptr;
    QMainWindow::closeEvent(event);
}

void FindIn::changeEvent(QEvent *event)
{
    // Activation repaints the canvas with the current settings colour. Deactivation stores place
    // and choices, but only while the window is still visible.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            setBackColor(settings().TBC);
        else if (isVisible())
            storePlace();
    }
    QMainWindow::changeEvent(event);
}
