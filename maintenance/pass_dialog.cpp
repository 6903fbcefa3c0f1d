#include "maintenance/pass_dialog.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "holidays/layout_controls.h"
#include "maintenance/pass_dialog_service.h"
#include "maintenance/pass_file.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kBrown(0x3F, 0x15, 0x00);
const QColor kActiveFill = toQColor(HsvColor{0.083, 0.9, 1.0});
const QColor kActiveEdge = toQColor(HsvColor{0.11, 0.55, 1.0});
const QColor kInactive = toQColor(HsvColor{0.066, 0.2, 1.0});

} // namespace

PassDialog *passDialog()
{
    return PassDialog::sharedInstance();
}

PassDialog::PassDialog()
{
    setWindowTitle(u"PassWord"_s);
    setFixedSize(304, 140);
    // Nothing of the diary may be reached before the password is accepted.
    setWindowModality(Qt::ApplicationModal);
    setWindowBackground(this, Qt::white);
    setMouseTracking(true);

    HiddenOK = new QPushButton(QString(), this);
    HiddenOK->setGeometry(300, 300, 1, 1);
    HiddenOK->setDefault(true);
    HiddenOK->setEnabled(false);
    HiddenOK->setFocusPolicy(Qt::NoFocus);

    Rectangle1 = makeRect(this, QRect(29, 56, 238, 24), Qt::white, 2, kBrown);

    PassField = new QLineEdit(this);
    PassField->setGeometry(33, 60, 230, 16);
    PassField->setFrame(false);
    PassField->setEchoMode(QLineEdit::Password);
    // Typed in Roman letters, never through an input method.
    PassField->setAttribute(Qt::WA_InputMethodEnabled, false);
    PassField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                   Qt::ImhLatinOnly);
    PassField->setFont(layoutFont(u"System"_s, 12, true));
    QPalette pal = PassField->palette();
    pal.setColor(QPalette::Text, kBrown);
    pal.setColor(QPalette::Base, Qt::white);
    PassField->setPalette(pal);

    StaticText1 = makeLabel(this, QRect(31, 22, 236, 16), u"パスワードを入力してください。"_s, u"System"_s,
                            12, true, Qt::AlignLeft, kBrown);
    POKButton = makeRect(this, QRect(195, 95, 74, 26), QColor(0xFF, 0x8C, 0x19), 4, QColor(0xFF, 0xD0, 0x72));
    StaticText9 = makeLabel(this, QRect(211, 103, 41, 16), u"OK"_s, u"ヒラギノ角ゴ Pro W3"_s, 11, false,
                            Qt::AlignHCenter, Qt::white);
    CancelButton = makeRect(this, QRect(112, 98, 70, 20), QColor(0xFF, 0, 0), 2, QColor(0xFF, 0x4C, 0x4C));
    StaticText2 = makeLabel(this, QRect(122, 103, 48, 16), u"Cancel"_s, u"ヒラギノ角ゴ Pro W3"_s, 11, false,
                            Qt::AlignHCenter, Qt::white);
    // A caption counts as the rectangle beneath it: the pointer over it is
    // over the button, and a click on it reaches the window.
    StaticText9->setAttribute(Qt::WA_TransparentForMouseEvents);
    StaticText2->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(HiddenOK, &QPushButton::clicked, this, &PassDialog::PassOK);
    connect(PassField, &QLineEdit::textChanged, this, &PassDialog::NyuCheck);

    s_accepted = false;
    MousePotision = 0;
    NyuCheck();
    PassField->setFocus();
}

void PassDialog::NyuCheck()
{
    const bool active = !PassField->text().isEmpty();
    POKButton->setFill(active ? kActiveFill : kInactive);
    POKButton->setBorder(4, active ? kActiveEdge : kInactive);
    HiddenOK->setEnabled(active);
}

void PassDialog::PassOK()
{
    if (m_done)
        return;
    const QString typed = PassField->text();
    // The typed text does not outlive the check.
    PassField->clear();
    const bool right = PassFile::verify(app()->GetDataFolder(), typed);
    m_done = true;
    if (!right) {
        OKDialog::notice(u"パスワードが違います..."_s);
        app()->BPassNG = true;
        s_accepted = false;
    } else {
        app()->BPassNG = false;
        s_accepted = true;
    }
    finish();
}

void PassDialog::cancel()
{
    if (m_done)
        return;
    m_done = true;
    s_accepted = false;
    app()->Quit();
    finish();
}

void PassDialog::finish()
{
    // Hiding ends the modal loop. The dialog itself goes once the event
    // that ended it (a key or a click inside it) has been handled.
    hide();
    QPointer<PassDialog> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self && PassDialog::existing() == self)
                PassDialog::Close();
        },
        Qt::QueuedConnection);
}

void PassDialog::POKButton_MouseEnter()
{
    MousePotision = POKButton->fill() == kActiveFill ? 1 : 0;
}

void PassDialog::POKButton_MouseMove()
{
    POKButton_MouseEnter();
}

void PassDialog::POKButton_MouseExit()
{
    MousePotision = 0;
}

void PassDialog::CancelButton_MouseEnter()
{
    MousePotision = 2;
}

void PassDialog::CancelButton_MouseMove()
{
    MousePotision = 2;
}

void PassDialog::CancelButton_MouseExit()
{
    MousePotision = 0;
}

void PassDialog::trackPointer(const QPoint &at)
{
    const bool overOK = POKButton->geometry().contains(at);
    const bool overCancel = CancelButton->geometry().contains(at);
    // Leaving one rectangle is told before entering the other.
    if (m_overOK && !overOK)
        POKButton_MouseExit();
    if (m_overCancel && !overCancel)
        CancelButton_MouseExit();
    if (overOK)
        m_overOK ? POKButton_MouseMove() : POKButton_MouseEnter();
    if (overCancel)
        m_overCancel ? CancelButton_MouseMove() : CancelButton_MouseEnter();
    m_overOK = overOK;
    m_overCancel = overCancel;
}

void PassDialog::mouseMoveEvent(QMouseEvent *event)
{
    trackPointer(event->position().toPoint());
    QDialog::mouseMoveEvent(event);
}

void PassDialog::leaveEvent(QEvent *event)
{
    trackPointer(QPoint(-1, -1));
    QDialog::leaveEvent(event);
}

void PassDialog::mousePressEvent(QMouseEvent *event)
{
    // The record of the hover decides, not where the click lands.
    event->accept();
    if (MousePotision == 1)
        PassOK();
    if (MousePotision == 2)
        cancel();
}

void PassDialog::keyPressEvent(QKeyEvent *event)
{
    // Only the Cancel rectangle cancels; Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PassDialog::reject() {}

void PassDialog::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: the diary stays shut, as after Cancel.
    if (!m_done) {
        event->ignore();
        cancel();
        return;
    }
    event->accept();
}

// One attempt per start. A refused password leaves BPassNG set; Cancel,
// or the dialog going away without an answer, ends the program as well.
void runStartupPassDialog()
{
    // A file that is no hash of ours is never tried (its cost could hang
    // the start): the diary stays shut and the user is told why.
    if (PassFile::checkStoredPassword(app()->GetDataFolder()) == PassFile::StoredPassword::Damaged) {
        OKDialog::notice(PassFile::damagedNotice());
        app()->BPassNG = true;
        return;
    }
    PassDialog::Close();
    passDialog()->ShowModal();
    if (!PassDialog::accepted() && !app()->BPassNG && !app()->quitRequested())
        app()->Quit();
    PassDialog::Close();
}
