/*
 * Runs the go-to-date dialog as a single instance. instance() builds it on first use and fills it
 * from the diary window's page date. Closing deletes it, and its destructor clears the pointer so
 * the next call builds a fresh one. The year, month and day are editable combo boxes whose current
 * text chosenDate reads. LetsGo turns the diary window to that date and closes the dialog; Return
 * or Enter in a field, or a press on the Open caption, starts it.
 */
#include "diary/when_go.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "app/controls.h"
#include "diary/date_fields.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "diary/window_paint.h"
#include "menus/menu.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

WhenGo *WhenGo::s_instance = nullptr;

namespace {

struct FieldPlace
{
    int left, top, width, height;
};
// Geometry of the year, month and day fields, in m_fields order.
constexpr FieldPlace kFieldPlaces[] = {{15, 37, 80, 22}, {107, 37, 54, 22}, {174, 37, 54, 22}};

// Indexed by dayOfWeek() - 1: a dayOfWeek of 1 shows Sun and 7 shows Sat.
constexpr const char16_t *kWeekdays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

} // namespace

WhenGo *WhenGo::instance()
{
    if (!s_instance) {
        s_instance = new WhenGo();
        s_instance->SetDate(textWindow()->Today());
    }
    return s_instance;
}

bool WhenGo::exists()
{
    return s_instance != nullptr;
}

void WhenGo::showDialog()
{
    WhenGo *dialog = instance();
    bringForward(dialog);
}

WhenGo::WhenGo()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"WhenGo"_s);
    setWindowTitle(u"Open"_s);
    // In front, the dialog allows Close (Ctrl+W) beside the application's items.
    Menu::instance()->registerWindow(this, MenuWindowKind::GoToDate);
    Menu::instance()->attachShortcuts(this);
    setFixedSize(283, 125);
    WindowPaint::setBackground(this, QColor(0xFF, 0xF4, 0xBF));

    for (int i = 0; i < 3; ++i) {
        auto *box = new QComboBox(this);
        box->setObjectName(u"FNNum(%1)"_s.arg(i));
        box->setEditable(true);
        // Typed text is not added to the lists; chosenDate still reads it as the current text.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setFont(layoutFont(u"ヒラギノ角ゴ Pro W3"_s, 12));
        const FieldPlace &p = kFieldPlaces[i];
        box->setGeometry(p.left, p.top, p.width, p.height);
        m_fields[i] = box;
    }
    // Months 1–12 and days 1–31 sit at index value − 1, which SetDate relies on.
    for (int m = 1; m <= 12; ++m)
        m_fields[1]->addItem(QString::number(m));
    for (int d = 1; d <= 31; ++d)
        m_fields[2]->addItem(QString::number(d));

    m_weekday = new QLabel(u"Wed"_s, this);
    m_weekday->setObjectName(u"FYobi"_s);
    m_weekday->setFont(layoutFont(u"Osaka"_s, 14));
    m_weekday->setGeometry(234, 38, 38, 18);

    // The Open button is a painted rectangle; the caption label over it takes the presses.
    m_goButton = new FilledRect(this);
    m_goButton->setObjectName(u"GoBtn"_s);
    m_goButton->setFill(QColor(0xFF, 0x8C, 0x19));
    m_goButton->setBorder(2, QColor(0xFF, 0xD0, 0x72), QColor(0xFF, 0xD0, 0x72));
    m_goButton->setGeometry(174, 77, 76, 22);
    m_goButton->setToolTip(u"上の日付を開きます。"_s);

    m_openCaption = new QLabel(u"Open"_s, this);
    m_openCaption->setObjectName(u"OpenCap"_s);
    m_openCaption->setFont(layoutFont(u"Osaka"_s, 10, true));
    m_openCaption->setAlignment(Qt::AlignCenter);
    WindowPaint::setTextColor(m_openCaption, Qt::white);
    m_openCaption->setGeometry(174, 78, 76, 20);
    m_openCaption->setToolTip(m_goButton->toolTip());
    m_openCaption->setCursor(Qt::PointingHandCursor);
    m_openCaption->installEventFilter(this);

    // While the dialog is in front the close command closes it.
    Menu::instance()->registerWindow(this, MenuWindowKind::GoToDate);

    // Return typed into a field must open the date, not be eaten by the
    // field's own editor.
    for (QComboBox *box : m_fields)
        box->lineEdit()->installEventFilter(this);
}

WhenGo::~WhenGo()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void WhenGo::SetDate(const Date &date)
{
    m_fields[0]->clear();
    // The year list is rebuilt around the date: eleven years, from five before to five after, with
    // the date's own year at index 5.
    for (int i = 0; i <= 10; ++i)
        m_fields[0]->addItem(QString::number(date.year() - 5 + i));
    m_fields[0]->setCurrentIndex(5);
    m_fields[1]->setCurrentIndex(date.month() - 1);
    m_fields[2]->setCurrentIndex(date.day() - 1);
    NanYobi();
}

Date WhenGo::chosenDate() const
{
    return dateFromFields(m_fields[0]->currentText(), m_fields[1]->currentText(), m_fields[2]->currentText());
}

void WhenGo::NanYobi()
{
    // Shown once, for the date the dialog opened with; later changes of the
    // fields leave it as it is.
    const Settings *a = &settings();
    const int weekday = chosenDate().dayOfWeek();
    QColor colour = toQColor(a->TxtColor);
    // Weekday 1 takes the holiday colour and 7 the Saturday colour, the same colours the diary
    // header uses.
    if (weekday == 1)
        colour = toQColor(a->AbtnColor);
    else if (weekday == 7)
        colour = toQColor(a->CBtnColor);
    WindowPaint::setTextColor(m_weekday, colour);
    m_weekday->setText(QString::fromUtf16(kWeekdays[weekday - 1]));
}

void WhenGo::LetsGo()
{
    setCursor(Qt::WaitCursor);
    TextWindow *diary = textWindow();
    diary->showStatus(u"少々お待ちください..."_s);
    // repaint() paints at once, so the wait message shows while turnTo runs.
    diary->repaint();
    diary->turnTo(chosenDate());
    unsetCursor();
    // Closing deletes the dialog, because WA_DeleteOnClose is set.
    close();
}

void WhenGo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        LetsGo();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool WhenGo::event(QEvent *event)
{
    // Each activation repaints the background from the current TBC, replacing the fixed colour the
    // constructor set.
    if (event->type() == QEvent::WindowActivate)
        WindowPaint::setBackground(this, toQColor(settings().TBC));
    return QDialog::event(event);
}

bool WhenGo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_openCaption && event->type() == QEvent::MouseButtonPress) {
        LetsGo();
        return true;
    }
    // Key presses reach here from the fields' line editors; Return and Enter are taken before the
    // editor sees them.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LetsGo();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
