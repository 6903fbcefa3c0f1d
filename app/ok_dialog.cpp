/*
 * Builds the shared message box from fixed geometry and turns a click on a caption into an answer
 * written to the waiting caller's variable. The box starts white with OK and Cancel shown; Open()
 * then applies App's page and text colours. ShowAbout(), ShowBirthday(), notice() and question()
 * reshape that one instance before it is shown. notice() and question() call Close() first, so
 * each starts from a fresh box rather than the previous caller's changes.
 */
#include "app/ok_dialog.h"

#include "app/app.h"
#include "platform/damaged_file.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

struct ButtonLayout
{
    int left, top, width, height;
};

// The caption gets the rectangle's exact geometry and lies over it, so its pressed signal is what
// a click on the button reaches.
void placeButton(FilledRect *rect, StaticText *caption, ButtonLayout r, const QColor &fill,
                 const QColor &border, const QString &text)
{
    rect->setGeometry(r.left, r.top, r.width, r.height);
    rect->setFill(fill);
    rect->setBorder(2, border);
    caption->setGeometry(r.left, r.top, r.width, r.height);
    caption->setText(text);
    caption->setFont(layoutFont(u"Osaka"_s, 10, true));
    caption->setAlignment(Qt::AlignCenter);
    caption->setTextColor(Qt::white);
}

} // namespace

// Fixed at 330 by 165 with no window frame; the white background set here stays only when Open()
// finds no App.
OKDialog::OKDialog() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(u"名称未設定"_s);
    setFixedSize(330, 165);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    QField = new StaticText(u"よろしいですか？"_s, this);
    QField->setGeometry(31, 30, 268, 84);
    QField->setFont(layoutFont(u"Osaka"_s, 10));
    QField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QField->setWordWrap(true);
    QField->setTextColor(Qt::black);

    OKBtn = new FilledRect(this);
    OKCaption = new StaticText(QString(), this);
    placeButton(OKBtn, OKCaption, {227, 129, 72, 18}, QColor(0xFF, 0x8C, 0x19), QColor(0xFF, 0xA9, 0x00),
                u"OK"_s);
    CancelBtn = new FilledRect(this);
    CancelCaption = new StaticText(QString(), this);
    placeButton(CancelBtn, CancelCaption, {148, 129, 72, 18}, QColor(0xFF, 0x00, 0x00),
                QColor(0xFF, 0x4C, 0x4C), u"Cancel"_s);
    // The third button is laid out but hidden, so no caller can get its answer 2 until something
    // shows it.
    ThirdBtn = new FilledRect(this);
    ThirdCaption = new StaticText(QString(), this);
    placeButton(ThirdBtn, ThirdCaption, {37, 129, 72, 18}, QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x4C, 0x4C),
                u"Cancel"_s);
    ThirdBtn->hide();
    ThirdCaption->hide();

    // The answers: OK writes 1, Cancel 0 and the third button 2; any other way out leaves the
    // caller's 0.
    connect(OKCaption, &StaticText::pressed, this, [this] { answer(1); });
    connect(CancelCaption, &StaticText::pressed, this, [this] { answer(0); });
    connect(ThirdCaption, &StaticText::pressed, this, [this] { answer(2); });

    Open();
}

OKDialog *okDialog()
{
    return OKDialog::sharedInstance();
}

void OKDialog::Open()
{
    // Without an App there are no colours to take, so the box keeps the white and black set in the
    // constructor.
    App *a = app();
    if (!a)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(a->TFC));
    setPalette(pal);
    QField->setTextColor(toQColor(a->TxtColor));
}

void OKDialog::answer(int value)
{
    // Null when nobody waits in ShowModalForAnswer(), so a click on a box opened by plain
    // ShowModal() only closes it.
    if (m_answerTo)
        *m_answerTo = value;
    closeShared();
}

// The answer lives in this stack frame: QOK starts at 0 and is overwritten only by a click.
int OKDialog::ShowModalForAnswer()
{
    int QOK = 0;
    QPointer<OKDialog> self(this);
    m_answerTo = &QOK;
    ShowModal();
    // The box may be gone once the modal wait returns; only a box that still exists can be told to
    // forget the pointer to QOK, which must not outlive this call.
    if (self)
        m_answerTo = nullptr;
    return QOK;
}

void OKDialog::ShowAbout()
{
    QField->setFont(layoutFont(u"verdana"_s, 12));
    App *a = app();
    QField->setText(a->GetAppName() + u" "_s + a->GetAppVersion(0) + u"\r"_s + a->GetAppPackInfo());
    CancelBtn->hide();
    CancelCaption->hide();
}

void OKDialog::ShowBirthday()
{
    App *a = app();
    QField->setText(u"\r\rHappy Birthday !!"_s);
    QField->setTextSize(14);
    CancelBtn->hide();
    CancelCaption->hide();
    OKCaption->setText(u"♡"_s);
    OKCaption->setTextColor(toQColor(a->TxtColor));
    QFont f = OKCaption->font();
    f.setPixelSize(12);
    f.setBold(false);
    OKCaption->setFont(f);
    OKBtn->setFill(toQColor(a->TFC));
    QField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void OKDialog::keyPressEvent(QKeyEvent *event)
{
    // Return ends a notice by hiding the box (the answer stays 0); a
    // question waits for a click. No other key does anything here.
    if (event->key() == Qt::Key_Return && CancelCaption->isHidden())
        hide();
    // Ignored in every case, and QDialog's own key handling is never called, so Escape does not
    // reach reject() from here.
    event->ignore();
}

void OKDialog::closeEvent(QCloseEvent *event)
{
    // No choice was made: the answer stays 0.
    forgetOnClose(event);
}

void OKDialog::reject()
{
    // Escape leaves the box as it is.
}

void OKDialog::notice(const QString &message)
{
    // Starting from a fresh box means changes from ShowAbout() or ShowBirthday() never carry into
    // the notice.
    Close();
    okDialog()->QField->setText(message);
    okDialog()->CancelCaption->hide();
    okDialog()->CancelBtn->hide();
    okDialog()->ShowModal();
}

void showDamagedFileNotices()
{
    // Each notice waits modally, so several damaged files give one box after another.
    for (const QString &message : DamagedFile::takeNotices())
        OKDialog::notice(message);
}

bool OKDialog::question(const QString &message)
{
    Close();
    okDialog()->QField->setText(message);
    // Only OK's 1 counts as yes; Cancel's 0, the third button's 2 and closing without a choice all
    // give false.
    return okDialog()->ShowModalForAnswer() == 1;
}
