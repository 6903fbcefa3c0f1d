/*
 * Composes one holiday rule in a small dialog and appends it to the holiday page's list. A single
 * dialog is kept in s_instance, cleared on close or destruction so that the next instance() call
 * builds a fresh one. The arrows copy the four field texts into AddHolidayFields, step the
 * selected field there, and write back only that field. Hovering over OK or Cancel sets
 * MousePosition, which a mouse press then acts on; OK counts only while NyuRyokuCheck has given it
 * the active fill. Adding passes the fields and the name to AddShukuhi or AddShukuShu, chosen by
 * Shu; on success the row is appended and sorted and the dialog closes, and on failure it beeps
 * and stays open.
 */
#include "holidays/add_holiday_dialog.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/page_names.h"
#include "holidays/holiday_page.h"
#include "holidays/layout_controls.h"
#include "holidays/little_arrows.h"
#include "holidays/rect_help.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/date.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

// A QPointer reads null once the dialog is deleted, so a stale pointer is never returned.
QPointer<AddShukuYobi> AddShukuYobi::s_instance;

namespace {

const QString kOsaka = u"Osaka"_s;
const QString kGeneva = u"Geneva"_s;
const QColor kBrown(0x3F, 0x15, 0x00);
const QColor kLayoutBackground(0xFF, 0xF4, 0xBF);

// The OK button's state is its colour: orange while a name is typed.
const QColor kOkActiveFill = QColor::fromHsvF(0.083f, 0.9f, 1);
const QColor kOkActiveEdge = QColor::fromHsvF(0.11f, 0.55f, 1);
const QColor kOkInactive = QColor::fromHsvF(0.066f, 0.2f, 1);

} // namespace

// When a dialog is already open it is returned as it is, and `page` is ignored; only a new dialog
// takes the page.
AddShukuYobi *AddShukuYobi::instance(HolidayPage *page)
{
    if (!s_instance)
        s_instance = new AddShukuYobi(page);
    return s_instance;
}

AddShukuYobi *AddShukuYobi::current()
{
    return s_instance;
}

void AddShukuYobi::Close()
{
    if (s_instance)
        s_instance->close();
}

void AddShukuYobi::closeEvent(QCloseEvent *event)
{
    // Gone for the accessor at once: the next opening makes a fresh dialog
    // even before this one is deleted.
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::closeEvent(event);
}

// The parent is the page's window, so the dialog sits over it; with no page it has no parent.
AddShukuYobi::AddShukuYobi(HolidayPage *page) : QDialog(page ? page->window() : nullptr), m_page(page)
{
    // Closing deletes the dialog. This is why closeEvent and the destructor both clear s_instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Add..."_s);
    setWindowModality(Qt::ApplicationModal);
    resize(296, 148);
    setMinimumSize(64, 64);
    setMouseTracking(true);
    setWindowBackground(this, kLayoutBackground);

    const QColor white = Qt::white;
    // Rectangles 0 to 3 frame the value fields in SNyu order, and 4 frames the name field.
    // SNyu_MouseDown thickens rectangle SelField, so this order must match fieldPlaces.
    BackRectangle[4] = makeRect(this, QRect(21, 67, 250, 20), white, 1, kBrown);
    BackRectangle[3] = makeRect(this, QRect(200, 21, 40, 22), white, 1, kBrown);
    BackRectangle[2] = makeRect(this, QRect(146, 21, 40, 22), white, 1, kBrown);
    BackRectangle[1] = makeRect(this, QRect(64, 21, 40, 22), white, 1, kBrown);
    BackRectangle[0] = makeRect(this, QRect(22, 21, 22, 22), white, 1, kBrown);
    dd = makeLabel(this, QRect(108, 23, 23, 18), u"曜日"_s, kOsaka, 10, false, Qt::AlignLeft, kBrown);
    StaticText1 = makeLabel(this, QRect(48, 23, 16, 18), u"月"_s, kOsaka, 10, false, Qt::AlignLeft, kBrown);
    SSOKButton = makeRect(this, QRect(213, 105, 60, 18), QColor(0xFF, 0xA9, 0x00), 2,
                          QColor(0xFF, 0xD0, 0x72), u"追加します。"_s);
    StaticText8 =
        makeLabel(this, QRect(221, 108, 44, 12), u"OK"_s, kGeneva, 10, true, Qt::AlignHCenter, white);
    Cancel = makeRect(this, QRect(147, 107, 58, 16), QColor(0xFF, 0x00, 0x00), 2, QColor(0xFF, 0x4C, 0x4C),
                      u"追加しません。"_s);
    StaticText10 =
        makeLabel(this, QRect(147, 109, 58, 12), u"Cancel"_s, kGeneva, 10, true, Qt::AlignHCenter, white);
    StaticText10->setToolTip(u"追加しません。"_s);
    StaticText4 =
        makeLabel(this, QRect(184, 22, 16, 18), u"〜"_s, kOsaka, 10, true, Qt::AlignHCenter, kBrown);

    nani = new QLineEdit(this);
    nani->setGeometry(22, 68, 248, 18);
    nani->setFont(layoutFont(kOsaka, 10));
    nani->setFrame(false);
    {
        QPalette pal = nani->palette();
        pal.setColor(QPalette::Text, kBrown);
        pal.setColor(QPalette::Base, white);
        nani->setPalette(pal);
    }

    StaticText5 = makeLabel(this, QRect(239, 22, 16, 18), u"年"_s, kOsaka, 10, false, Qt::AlignLeft, kBrown);
    UpAndDown = new LittleArrows(this);
    UpAndDown->setGeometry(260, 20, 13, 23);

    // Each place lies 2 pixels inside its rectangle: for example month (22,21) holds (24,23).
    const QRect fieldPlaces[4] = {{24, 23, 18, 18}, {66, 23, 36, 18}, {148, 23, 36, 18}, {202, 23, 36, 18}};
    const QString fieldTexts[4] = {u"1"_s, u"第一日"_s, QString::number(kPageFirstYear),
                                   QString::number(kPageLastYear)};
    for (int i = 0; i < 4; ++i) {
        SNyu[i] = makeLabel(this, fieldPlaces[i], fieldTexts[i], kOsaka, 10, false, Qt::AlignHCenter, kBrown);
        // Pressing a field makes it the one the arrows step.
        connect(SNyu[i], &StaticText::pressed, this, [this, i] { SNyu_MouseDown(i); });
    }

    // The captions lie on their buttons but leave the click and the hover
    // to the window, which acts on the hover code.
    StaticText8->setAttribute(Qt::WA_TransparentForMouseEvents);
    StaticText10->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(nani, &QLineEdit::textChanged, this, &AddShukuYobi::NyuRyokuCheck);
    connect(nani, &QLineEdit::selectionChanged, this, &AddShukuYobi::NyuRyokuCheck);
    connect(UpAndDown, &LittleArrows::up, this, &AddShukuYobi::NUp);
    connect(UpAndDown, &LittleArrows::down, this, &AddShukuYobi::NDown);

    // While the dialog is in front the contents and month calendar items
    // stay off.
    Menu::instance()->registerWindow(this, MenuWindowKind::Statistics);

    // Opening state: this month, the month field selected, OK pale.
    SNyu[AddHolidayFields::Month]->setText(spacedMonth(Clock::today().month()));
    // The hover code starts at neither button, so a click before any mouse move does nothing.
    MousePosition = 0;
    SNyu_MouseDown(0);
    NyuRyokuCheck();
}

AddShukuYobi::~AddShukuYobi()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void AddShukuYobi::prepare(bool weekdayRule)
{
    dd->setText(weekdayRule ? u"曜日"_s : u"日"_s);
    SNyu[AddHolidayFields::DayOrWeekday]->setText(weekdayRule ? weekdayValue(0) : u"1"_s);
    Shu = weekdayRule;
}

// Runs on every text or selection change of the name. It sets both fill and edge, so okActive()
// follows whether a name is typed.
void AddShukuYobi::NyuRyokuCheck()
{
    if (!nani->text().isEmpty()) {
        SSOKButton->setFill(kOkActiveFill);
        SSOKButton->setBorder(SSOKButton->borderWidth(), kOkActiveEdge);
    } else {
        SSOKButton->setFill(kOkInactive);
        SSOKButton->setBorder(SSOKButton->borderWidth(), kOkInactive);
    }
}

// The active state is read back from the fill colour. Setting SSOKButton's fill anywhere but
// NyuRyokuCheck would change what a click over OK does.
bool AddShukuYobi::okActive() const
{
    return SSOKButton->fill() == kOkActiveFill;
}

AddHolidayFields AddShukuYobi::fields() const
{
    AddHolidayFields f;
    f.weekdayRule = Shu;
    for (int i = 0; i < AddHolidayFields::FieldCount; ++i)
        f.text[i] = SNyu[i]->text();
    return f;
}

void AddShukuYobi::showField(const AddHolidayFields &f, int index)
{
    SNyu[index]->setText(f.text[index]);
    SNyu[index]->repaint();
}

// Works on a copy of the fields and redraws the selected field only when the step reports a
// change, so a field already at its limit is left untouched.
void AddShukuYobi::NDown()
{
    AddHolidayFields f = fields();
    if (f.NDown(SelField))
        showField(f, SelField);
}

void AddShukuYobi::NUp()
{
    AddHolidayFields f = fields();
    if (f.NUp(SelField))
        showField(f, SelField);
}

// A result without a row means the rule was refused. The dialog stays open, and the name field
// gets the focus only when the result asks for it.
void AddShukuYobi::addRow(const AddHolidayResult &result)
{
    if (!result.row) {
        beep();
        if (result.focusName)
            nani->setFocus();
        return;
    }
    // If the page is gone, the QPointer is null and the rule is dropped, but the dialog still
    // closes.
    if (m_page) {
        m_page->appendRow(*result.row);
        m_page->SortShuku();
    }
    close();
}

void AddShukuYobi::AddShukuhi()
{
    addRow(::AddShukuhi(fields(), nani->text()));
}

void AddShukuYobi::AddShukuShu()
{
    addRow(::AddShukuShu(fields(), nani->text()));
}

void AddShukuYobi::add()
{
    if (Shu)
        AddShukuShu();
    else
        AddShukuhi();
}

// Only the four value fields take part: the name's rectangle (4) keeps its thin border.
bool AddShukuYobi::SNyu_MouseDown(int index)
{
    SelField = index;
    for (int i = 0; i < 4; ++i)
        setBorderWidth(BackRectangle[i], i == SelField ? 2 : 1);
    return false;
}

bool AddShukuYobi::event(QEvent *event)
{
    switch (event->type()) {
    // Each activation repaints the background in the application's TBC colour, which replaces the
    // opening colour.
    case QEvent::WindowActivate:
        if (App *a = app())
            setWindowBackground(this, toQColor(a->TBC));
        break;
    // Over a rectangle with help text the help is shown and the event ends here; anywhere else
    // Qt's own tooltip handling runs.
    case QEvent::ToolTip:
        if (showHelpOfRectUnder(this, event))
            return true;
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void AddShukuYobi::mouseMoveEvent(QMouseEvent *event)
{
    // Entering or moving over a button sets the code; anywhere else is the
    // same as leaving both.
    const QPoint at = event->position().toPoint();
    // Over OK while no name is typed the code stays 0, so a click there neither adds nor closes.
    if (SSOKButton->geometry().contains(at))
        MousePosition = okActive() ? 1 : 0;
    else if (Cancel->geometry().contains(at))
        MousePosition = 2;
    else
        MousePosition = 0;
    QDialog::mouseMoveEvent(event);
}

void AddShukuYobi::leaveEvent(QEvent *event)
{
    MousePosition = 0;
    QDialog::leaveEvent(event);
}

// The press acts wherever it lands, using the code set by the last move. It is accepted either
// way, so it never reaches the parent.
void AddShukuYobi::mousePressEvent(QMouseEvent *event)
{
    if (MousePosition == 1)
        add();
    else if (MousePosition == 2)
        close();
    event->accept();
}

void AddShukuYobi::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Escape is Cancel, as in any dialog: nothing is added.
    if (key == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    // The arrow keys step only fields 1 to 3. The month field (0) is stepped only with the arrow
    // pair.
    if (SelField > 0) {
        if (key == Qt::Key_Up)
            NUp();
        else if (key == Qt::Key_Down)
            NDown();
    }
    // Return adds under the same condition that makes OK active. A refused rule beeps and leaves
    // the dialog open.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !nani->text().isEmpty())
        add();
    event->accept();
}
