/*
 * Tests the OKDialog and AnsDialog boxes and App::ShowAlert without a person clicking. A hook set
 * with setModalHook runs inside each modal call and presses captions, sends keys or closes the
 * box. A zero-delay timer does the same where no hook exists. The fixture builds a fresh App for
 * each test. After the test it clears both hooks, closes both boxes and flushes pending deferred
 * deletes, so the next test gets newly built boxes.
 */
#include "app/ans_dialog.h"
#include "app/app.h"
#include "app/ok_dialog.h"
#include "platform/beep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include "support/ui_events.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a key press that carries "\r" as its text only for Return, and sends it synchronously, so
// the handler has finished when this returns.
void pressKey(QWidget *target, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? u"\r"_s : QString());
    QApplication::sendEvent(target, &event);
}

class Dialogs : public ::testing::Test
{
protected:
    // Sending the DeferredDelete events runs pending deleteLater calls now, so existing() returns
    // null at the start of the next test.
    void TearDown() override
    {
        OKDialog::setModalHook(nullptr);
        AnsDialog::setModalHook(nullptr);
        OKDialog::Close();
        AnsDialog::Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    App app;
};

} // namespace

// Checks the box's fixed geometry and default texts, that it is created hidden, and the OK
// button's border colour.
TEST_F(Dialogs, messageBoxHasItsLayout)
{
    OKDialog *box = okDialog();
    EXPECT_EQ(box->size(), QSize(330, 165));
    EXPECT_EQ(box->QField->geometry(), QRect(31, 30, 268, 84));
    EXPECT_EQ(box->QField->text(), u"よろしいですか？"_s);
    EXPECT_EQ(box->OKCaption->geometry(), QRect(227, 129, 72, 18));
    EXPECT_EQ(box->OKCaption->text(), u"OK"_s);
    EXPECT_EQ(box->CancelCaption->geometry(), QRect(148, 129, 72, 18));
    EXPECT_EQ(box->CancelCaption->text(), u"Cancel"_s);
    EXPECT_TRUE(box->ThirdCaption->isHidden());
    EXPECT_FALSE(box->isVisible()); // created hidden
    EXPECT_EQ(box->OKBtn->borderTopLeft(), QColor(0xFF, 0xA9, 0x00));
}

// A notice shown before the preferences are read (a second copy of the
// diary says so at once) must be readable: the box and its text take the
// colours of a diary without preferences, not black on black.
TEST_F(Dialogs, aNoticeBeforeThePreferencesAreReadIsReadable)
{
    // The box is rendered off-screen with grab(). Counting pixels in the text field that differ
    // from the corner's white shows whether the message was actually drawn.
    OKDialog *box = okDialog();
    box->QField->setText(u"この日記はすでに開いています。"_s);
    const QImage shot = box->grab().toImage();
    const QColor background = shot.pixelColor(5, 5);
    EXPECT_EQ(background, QColor(Qt::white));
    int inked = 0;
    const QRect field = box->QField->geometry();
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            inked += shot.pixelColor(x, y) != background;
    EXPECT_GT(inked, 50) << "the message shows against the box";
}

// The first question is answered OK. The second is closed without a choice and must return false,
// so no stored answer survives between questions.
TEST_F(Dialogs, anEarlierAnswerNeverCarriesOverToTheNextQuestion)
{
    OKDialog::setModalHook([](OKDialog &box) { press(box.OKCaption); });
    EXPECT_TRUE(OKDialog::question(u"消しますか？"_s));
    // Left without a choice: Cancel, whatever the box answered before.
    OKDialog::setModalHook([](OKDialog &box) { box.close(); });
    EXPECT_FALSE(OKDialog::question(u"消しますか？"_s));
}

TEST_F(Dialogs, captionClickAnswersAndDiscardsTheBox)
{
    struct Case
    {
        const char *name;
        StaticText *OKDialog::*caption;
        int expected;
    };
    // Each case picks its caption through a member pointer. Pressing OK answers 1 and Cancel
    // answers 0, and either way the box is discarded afterwards.
    const Case cases[] = {{"OK", &OKDialog::OKCaption, 1}, {"Cancel", &OKDialog::CancelCaption, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OKDialog::setModalHook([&](OKDialog &box) { press(box.*c.caption); });
        // Close first, so each case gets a new box for the hook to act on.
        OKDialog::Close();
        okDialog()->QField->setText(u"消しますか？"_s);
        EXPECT_EQ(okDialog()->ShowModalForAnswer(), c.expected);
        EXPECT_EQ(OKDialog::existing(), nullptr);
    }
}

TEST_F(Dialogs, returnHidesANoticeWithoutAnswering)
{
    OKDialog *seen = nullptr;
    OKDialog::setModalHook([&](OKDialog &box) {
        seen = &box;
        EXPECT_EQ(box.QField->text(), u"一行目\n二行目"_s); // CR shown as a line break
        pressKey(&box, Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
    });
    OKDialog::Close();
    // The CR in the text is stored as a newline. With Cancel hidden, the box is a notice: Return
    // hides it, the answer is 0, and the same object is still the existing box.
    okDialog()->QField->setText(u"一行目\r二行目"_s);
    okDialog()->CancelCaption->hide();
    okDialog()->CancelBtn->hide();
    EXPECT_EQ(okDialog()->ShowModalForAnswer(), 0);
    EXPECT_EQ(OKDialog::existing(), seen); // hidden, not closed
}

TEST_F(Dialogs, returnAndEscapeDoNothingInAQuestion)
{
    // While Cancel is visible, the three keys leave the box shown. question() still ends when the
    // hook returns, and it returns false because no caption was pressed.
    OKDialog::setModalHook([&](OKDialog &box) {
        pressKey(&box, Qt::Key_Return);
        pressKey(&box, Qt::Key_Escape);
        pressKey(&box, Qt::Key_Enter);
        EXPECT_TRUE(box.isVisible());
    });
    EXPECT_FALSE(OKDialog::question(u"よろしいですか？"_s));
}

TEST_F(Dialogs, birthdayBoxLeftHiddenComesBackToACallerThatSkipsClose)
{
    app.TFC = {0, 0, 1};
    OKDialog::setModalHook([](OKDialog &box) { pressKey(&box, Qt::Key_Return); });
    OKDialog::Close();
    // After the birthday box is hidden by Return, the next okDialog() hands back the same object,
    // still styled with the heart caption, centred 14-pixel text and no Cancel.
    okDialog()->ShowBirthday();
    okDialog()->ShowModal();

    // A careless caller: no Close first.
    OKDialog *again = okDialog();
    again->QField->setText(u"お知らせ"_s);
    EXPECT_EQ(again->OKCaption->text(), u"♡"_s);
    EXPECT_EQ(again->QField->font().pixelSize(), 14);
    EXPECT_TRUE(again->QField->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(again->CancelCaption->isHidden());
}

TEST_F(Dialogs, aboutBoxNamesTheProgramAndHasNoCancel)
{
    OKDialog::Close();
    okDialog()->ShowAbout();
    const QString text = okDialog()->QField->text();
    // The about text starts with the name, a space, the version and a line break, and it ends with
    // the pack info.
    EXPECT_TRUE(text.startsWith(app.GetAppName() + u" "_s + app.GetAppVersion(0) + u"\n"_s));
    EXPECT_TRUE(text.endsWith(app.GetAppPackInfo()));
    EXPECT_TRUE(okDialog()->CancelBtn->isHidden());
}

TEST_F(Dialogs, modalLoopEndsWhenTheBoxIsHiddenOrAnswered)
{
    OKDialog::Close();
    okDialog()->CancelCaption->hide();
    // The zero-delay timer fires inside the modal loop. Hiding the box must end ShowModal, and
    // pressing OK must end ShowModalForAnswer with 1.
    QTimer::singleShot(0, [] { okDialog()->hide(); });
    okDialog()->ShowModal(); // returns: hiding ends the loop
    SUCCEED();

    OKDialog::Close();
    QTimer::singleShot(0, [] { press(okDialog()->OKCaption); });
    EXPECT_EQ(okDialog()->ShowModalForAnswer(), 1);
}

TEST_F(Dialogs, promptHasItsLayout)
{
    AnsDialog::Close();
    AnsDialog *prompt = ansDialog();
    // The prompt has the same size as the message box but places its answer field and captions
    // differently.
    EXPECT_EQ(prompt->size(), QSize(330, 165));
    EXPECT_EQ(prompt->AnsField->geometry(), QRect(29, 72, 270, 22));
    EXPECT_EQ(prompt->OKCaption->geometry(), QRect(227, 131, 72, 13));
    EXPECT_EQ(prompt->CancelCaption->geometry(), QRect(148, 131, 72, 15));
}

TEST_F(Dialogs, promptRefusesAnEmptyAnswerWithABeep)
{
    // OK with an empty field beeps once and leaves the prompt open. Cancel then ends it with an
    // empty answer and discards it.
    AnsDialog::setModalHook([](AnsDialog &prompt) {
        const int before = beepCount();
        press(prompt.OKCaption);
        EXPECT_EQ(beepCount(), before + 1);
        EXPECT_TRUE(prompt.isVisible());
        press(prompt.CancelCaption);
    });
    EXPECT_TRUE(AnsDialog::ask(u"セット名を入力してください。"_s).isEmpty());
    EXPECT_EQ(AnsDialog::existing(), nullptr);
}

TEST_F(Dialogs, promptTakesTheTextExactlyAsTypedOnReturnInTheField)
{
    // The answer keeps leading and trailing spaces, even when it is nothing but spaces.
    const QString typed[] = {u"  "_s, u" 夏の色 "_s};
    for (const QString &text : typed) {
        AnsDialog::setModalHook([&](AnsDialog &prompt) {
            prompt.AnsField->setText(text);
            pressKey(prompt.AnsField, Qt::Key_Return);
        });
        EXPECT_EQ(AnsDialog::ask(u"名前"_s), text);
    }
}

TEST_F(Dialogs, promptLeftWithoutAChoiceAnswersNothing)
{
    // Text typed in the field is not returned when the prompt is left with Escape and a close
    // instead of OK.
    AnsDialog::setModalHook([](AnsDialog &prompt) {
        prompt.AnsField->setText(u"途中"_s);
        pressKey(prompt.AnsField, Qt::Key_Escape);
        prompt.close();
    });
    EXPECT_TRUE(AnsDialog::ask(u"名前"_s).isEmpty());
}

// The alert box is the toolkit's own: a text broken with CR comes up on two
// lines, a name that looks like markup is shown as written, and only a
// completion notice carries the information sign.
TEST_F(Dialogs, alertBoxShowsItsTextLineByLineAndAsWritten)
{
    struct Case
    {
        App::AlertKind kind;
        QMessageBox::Icon icon;
    };
    // Each kind runs the same alert, and only the expected icon differs between them.
    for (const Case &c : {Case{App::AlertKind::Problem, QMessageBox::Warning},
                          Case{App::AlertKind::Done, QMessageBox::Information}}) {
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int lines = 0;
        Qt::TextFormat format = Qt::AutoText;
        // The timer fires once the message box's own modal loop is running, so activeModalWidget()
        // is that box. A press and release on OK then end it, letting ShowAlert return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            icon = box->icon();
            // The label as drawn: two lines tall, not one.
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->text() == text) {
                    // The label's height divided by the line spacing counts the drawn lines. Two
                    // lines mean the CR became a line break.
                    lines = label->sizeHint().height() / label->fontMetrics().lineSpacing();
                    format = label->textFormat();
                }
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            const QPointF at(ok->width() / 2.0, ok->height() / 2.0);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, ok->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(ok, &event);
            }
        });
        app.ShowAlert(u"書き込めませんでした。\r<b>Data/PHData</b>"_s, c.kind);
        EXPECT_EQ(text, u"書き込めませんでした。\n<b>Data/PHData</b>"_s);
        EXPECT_EQ(lines, 2);
        // Plain text format means the <b> tags are shown as written, not turned into bold.
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(icon, c.icon);
    }
}
