/*
 * Builds the shared text prompt: a wrapped question label, a one-line field and two painted
 * buttons whose captions take the clicks. ShowModalForAnswer points m_answerTo at a local string
 * and runs the modal loop. OKAction writes the typed text there, and CancelAction clears it; each
 * then calls closeShared(). ask() calls Close(), sets the question on the shared instance and
 * returns that answer. Return acts as OK, and Escape does nothing.
 */
#include "app/ans_dialog.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "platform/beep.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// FilledRect lets the mouse through, so this caption laid over a button is what receives the
// click.
StaticText *caption(QWidget *parent, const QRect &r, const QString &text)
{
    auto *c = new StaticText(text, parent);
    c->setGeometry(r);
    c->setFont(layoutFont(u"Osaka"_s, 10, true));
    c->setAlignment(Qt::AlignCenter);
    c->setTextColor(Qt::white);
    return c;
}

FilledRect *button(QWidget *parent, const QRect &r, const QColor &fill, const QColor &border)
{
    auto *b = new FilledRect(parent);
    b->setGeometry(r);
    b->setFill(fill);
    b->setBorder(2, border);
    return b;
}

} // namespace

AnsDialog::AnsDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QString());
    resize(330, 165);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    AnsQuestion = new StaticText(u"クエスチョン"_s, this);
    AnsQuestion->setGeometry(29, 22, 270, 29);
    AnsQuestion->setFont(layoutFont(u"Osaka"_s, 10));
    AnsQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AnsQuestion->setWordWrap(true);
    AnsQuestion->setTextColor(Qt::black);

    AnsField = new QLineEdit(this);
    AnsField->setGeometry(29, 72, 270, 22);
    AnsField->setFont(layoutFont(u"Osaka"_s, 10));
    QPalette fieldPal = AnsField->palette();
    fieldPal.setColor(QPalette::Base, Qt::white);
    fieldPal.setColor(QPalette::Text, Qt::black);
    AnsField->setPalette(fieldPal);

    // Each caption starts two pixels below its button's top (129 + 2 = 131), so its text sits
    // inside the 18-pixel face.
    OKBtn = button(this, {227, 129, 72, 18}, QColor(0xFF, 0x8C, 0x19), QColor(0xFF, 0xD0, 0x72));
    OKCaption = caption(this, {227, 131, 72, 13}, u"OK"_s);
    CancelBtn = button(this, {148, 129, 72, 18}, QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x4C, 0x4C));
    CancelCaption = caption(this, {148, 131, 72, 15}, u"Cancel"_s);

    connect(OKCaption, &StaticText::pressed, this, &AnsDialog::OKAction);
    connect(CancelCaption, &StaticText::pressed, this, &AnsDialog::CancelAction);

    AnsField->setFocus();
    // Takes the window colour from the App settings; without an App, the white set above stays.
    Open();
}

AnsDialog *ansDialog()
{
    return AnsDialog::sharedInstance();
}

void AnsDialog::Open()
{
    App *a = app();
    if (!a)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(a->TBC));
    setPalette(pal);
}

void AnsDialog::OKAction()
{
    const QString typed = AnsField->text();
    // An empty field beeps and keeps the dialog open, so only Cancel or another way out can give
    // "".
    if (typed.length() < 1) {
        beep();
        AnsField->selectAll();
        return;
    }
    // Taken exactly as typed: a name of blanks is still a name.
    if (m_answerTo)
        *m_answerTo = typed;
    closeShared();
}

void AnsDialog::CancelAction()
{
    if (m_answerTo)
        m_answerTo->clear();
    closeShared();
}

QString AnsDialog::ShowModalForAnswer()
{
    QString Ans;
    // m_answerTo is cleared only if the dialog survived ShowModal(), so a later OK or Cancel never
    // writes into this returned local; Ans stays empty when the dialog closes any other way.
    QPointer<AnsDialog> self(this);
    m_answerTo = &Ans;
    ShowModal();
    if (self)
        m_answerTo = nullptr;
    return Ans;
}

void AnsDialog::keyPressEvent(QKeyEvent *event)
{
    // The line edit passes Return on, so it arrives here even while the
    // field has the focus.
    if (event->key() == Qt::Key_Return)
        OKAction();
    event->ignore();
}

void AnsDialog::closeEvent(QCloseEvent *event)
{
    forgetOnClose(event);
}

void AnsDialog::reject()
{
    // Escape does not answer the prompt.
}

QString AnsDialog::ask(const QString &question)
{
    Close();
    ansDialog()->AnsQuestion->setText(question);
    return ansDialog()->ShowModalForAnswer();
}
