/*
 * Builds and runs the password-setting dialog: two masked fields, drawn OK and Cancel rectangles
 * with clickable captions. Any edit in either field calls NyuCheck, which sets OKEnabled and
 * recolours the OK rectangle. The OK caption, or Return, runs PassSetOK. PassSetOK compares the
 * two entries, clears the fields, hides the dialog, writes the hash through PassFile::write, shows
 * a notice and closes. s_open holds the single open dialog; showFresh closes any earlier one
 * before building a new one.
 */
#include "maintenance/pass_set_dialog.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "holidays/layout_controls.h"
#include "maintenance/pass_file.h"
#include "platform/beep.h"
#include "platform/qcolor_bridge.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// QPointer turns null once the dialog is deleted after closing, so existing() never hands out a
// deleted dialog.
QPointer<PassSet> s_open;

const QColor kBrown(0x3F, 0x15, 0x00);

QLineEdit *passwordField(QWidget *parent, const QRect &place)
{
    // Each field sits 4 px inside its white frame rectangle (31+4=35, 50+4=54, 238-8=230 wide).
    // The frame is created first, so the later field is stacked above it.
    auto *field = new QLineEdit(parent);
    field->setGeometry(place);
    field->setFrame(false);
    field->setEchoMode(QLineEdit::Password);
    // Typed in Roman letters, never through an input method.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhLatinOnly);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, kBrown);
    pal.setColor(QPalette::Base, Qt::white);
    field->setPalette(pal);
    return field;
}

} // namespace

PassSet::PassSet()
{
    // Every close deletes the dialog, which is why showFresh always starts with empty fields.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"PassWord Setting"_s);
    setFixedSize(304, 214);
    setWindowModality(Qt::ApplicationModal);
    setWindowBackground(this, QColor(0xFF, 0xF8, 0xE5));

    makeRect(this, QRect(31, 119, 238, 24), Qt::white, 2, kBrown);
    makeRect(this, QRect(31, 50, 238, 24), Qt::white, 2, kBrown);
    Pass1 = passwordField(this, QRect(35, 54, 230, 16));
    Pass2 = passwordField(this, QRect(35, 123, 230, 16));
    makeLabel(this, QRect(33, 26, 190, 16), u"パスワードを入力してください。"_s, u"System"_s, 12, true,
              Qt::AlignLeft, kBrown);
    makeLabel(this, QRect(33, 91, 190, 16), u"念のためもう一度。"_s, u"System"_s, 12, true, Qt::AlignLeft,
              kBrown);
    PSOKButton = makeRect(this, QRect(197, 168, 70, 22), Qt::white, 2, Qt::white,
                          u"パスワードがオッケーならクリックしてください。"_s);
    OkText =
        makeLabel(this, QRect(197, 172, 68, 16), u"OK"_s, u"System"_s, 12, true, Qt::AlignHCenter, Qt::white);
    makeRect(this, QRect(112, 169, 70, 20), QColor(0xFF, 0, 0), 2, QColor(0xFF, 0x4C, 0x4C),
             u"パスワード設定を中止します。"_s);
    CancelText = makeLabel(this, QRect(112, 172, 70, 16), u"Cancel"_s, u"System"_s, 12, true,
                           Qt::AlignHCenter, Qt::white);

    connect(Pass1, &QLineEdit::textChanged, this, &PassSet::NyuCheck);
    connect(Pass2, &QLineEdit::textChanged, this, &PassSet::NyuCheck);
    // Only the caption reacts to a press, and only while both fields hold text.
    connect(OkText, &StaticText::pressed, this, [this] {
        if (OKEnabled)
            PassSetOK();
    });
    // Cancel closes without writing anything; an earlier lock file stays as it was.
    connect(CancelText, &StaticText::pressed, this, &QDialog::close);
    // Both fields start empty, so the OK rectangle starts in its inactive colours.
    NyuCheck();
}

PassSet *PassSet::showFresh()
{
    Close();
    s_open = new PassSet();
    s_open->show();
    s_open->Pass1->setFocus();
    return s_open;
}

PassSet *PassSet::existing()
{
    return s_open;
}

void PassSet::Close()
{
    // A closed dialog is deleted only later, so the pointer is cleared here at once and existing()
    // reports nothing straight away.
    if (s_open)
        s_open->close();
    s_open = nullptr;
}

void PassSet::NyuCheck()
{
    // Only non-emptiness is checked here; whether the two entries match is decided in PassSetOK.
    OKEnabled = !Pass1->text().isEmpty() && !Pass2->text().isEmpty();
    const HsvColor fill = OKEnabled ? HsvColor{0.083, 0.9, 1.0} : HsvColor{0.066, 0.2, 1.0};
    const HsvColor edge = OKEnabled ? HsvColor{0.11, 0.55, 1.0} : HsvColor{0.066, 0.2, 1.0};
    PSOKButton->setFill(toQColor(fill));
    PSOKButton->setBorder(2, toQColor(edge));
}

void PassSet::PassSetOK()
{
    const QString first = Pass1->text();
    // Nothing of the typed text outlives the check.
    const bool agreed = !first.isEmpty() && first == Pass2->text();
    Pass1->clear();
    Pass2->clear();
    // The fields are already cleared and the dialog hidden before any notice appears; close()
    // comes last and deletes it.
    hide();
    if (agreed) {
        QString error;
        // On failure the writer fills error with the reason, which is shown after a beep.
        if (PassFile::write(app()->GetDataFolder(), first, &error)) {
            OKDialog::notice(u"パスワードを設定しました。"_s);
        } else {
            beep();
            OKDialog::notice(error);
        }
    } else {
        OKDialog::notice(u"違うものが入力されました。パスワード設定を中止します。"_s);
    }
    close();
}

void PassSet::keyPressEvent(QKeyEvent *event)
{
    // Return confirms even while OK is inactive. PassSetOK then treats an empty first field as a
    // mismatch, for example "" and "abc", which gives the "違うものが入力されました" notice and closes the
    // dialog. Enter acts only while OKEnabled.
    if (event->key() == Qt::Key_Return || (event->key() == Qt::Key_Enter && OKEnabled)) {
        PassSetOK();
        return;
    }
    // Swallowing Escape keeps QDialog from rejecting and closing the dialog.
    if (event->key() == Qt::Key_Escape)
        return; // only the Cancel caption leaves without a choice
    QDialog::keyPressEvent(event);
}

bool PassSet::event(QEvent *event)
{
    // On every activation the background follows the colour setting TBC, replacing the fixed
    // colour set in the constructor.
    if (event->type() == QEvent::WindowActivate)
        setWindowBackground(this, toQColor(settings().TBC));
    return QDialog::event(event);
}
