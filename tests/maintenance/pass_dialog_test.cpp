/*
 * Checks the password dialog end to end. Each test starts with a temporary home and an App, and a
 * stored password written with PassFile. A hook on OKDialog records each message box's text and
 * presses its OK caption, so no box waits for a user. SetUp opens a fresh dialog and waits until
 * it is on screen, and TearDown closes both dialogs and removes the hook. Tests drive PassField
 * with key clicks and the drawn buttons with synthetic mouse moves and clicks at fixed spots. They
 * then check the colours, MousePotision, whether the dialog is still visible, the recorded
 * messages, and the App flags BPassNG and quitRequested.
 */
#include "app/app.h"
#include "app/controls.h"
#include "app/ok_dialog.h"
#include "maintenance/pass_dialog.h"
#include "maintenance/pass_dialog_service.h"
#include "maintenance/pass_file.h"
#include "platform/hsv_color.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"
#include "support/typing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected OK-button colours, built through the same toQColor conversion so comparisons are exact:
// kPale is the fill and both borders while the field is empty, kActiveFill and kActiveEdge while
// it holds text.
const QColor kActiveFill = toQColor(HsvColor{0.083, 0.9, 1.0});
const QColor kActiveEdge = toQColor(HsvColor{0.11, 0.55, 1.0});
const QColor kPale = toQColor(HsvColor{0.066, 0.2, 1.0});

// The pointer moving inside the dialog, as the window system delivers it.
void moveTo(QWidget *window, QPoint at)
{
    // The point is given both local and mapped to global, and no button is held, so the dialog
    // sees a plain hover rather than a drag.
    QMouseEvent event(QEvent::MouseMove, QPointF(at), window->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so MousePotision can be checked on the very next line.
    QApplication::sendEvent(window, &event);
}

class PassDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = app.GetDataFolder();
        // The password is stored before the dialog opens so every check compares against it; the
        // ASSERT ends the test if it cannot be written.
        ASSERT_TRUE(PassFile::write(data, u"秘密 pw"_s));
        // Stands in for the modal run of every OKDialog: the text goes into messages and OK is
        // pressed, so a test never blocks and messages lists every box shown.
        OKDialog::setModalHook([this](OKDialog &box) {
            messages << box.QField->text();
            box.OKCaption->pressed();
        });
        // Closes any dialog still open, so the test works on the one passDialog() hands out now.
        PassDialog::Close();
        dialog = passDialog();
        dialog->show();
        // Waiting for exposure makes geometry, focus and mouse delivery meaningful before a test
        // begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    void TearDown() override
    {
        PassDialog::Close();
        // Removed before OKDialog::Close because the hook captures this, and nothing may call it
        // once the fixture is gone.
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
    }

    // Centres of the two drawn buttons, and a spot on neither.
    QPoint okSpot() const { return QPoint(232, 108); }
    // Worked against the geometries checked below: Cancel covers x 112 to 181 and y 98 to 117, so
    // (147, 108) hits it. OK covers x 195 to 268 and y 95 to 120, so (232, 108) hits it. (20, 120)
    // is in neither.
    QPoint cancelSpot() const { return QPoint(147, 108); }
    QPoint emptySpot() const { return QPoint(20, 120); }

    void click(QPoint at)
    {
        // Moving first lets the dialog record the button under the pointer before the press, as a
        // real click would; the hover test shows the move alone sets MousePotision.
        moveTo(dialog, at);
        QTest::mouseClick(dialog.data(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Declared before App so it is built first and destroyed last.
    TempHome home;
    App app;
    QString data;
    QStringList messages;
    // A QPointer turns null if the dialog is deleted, so `dialog && dialog->isVisible()` holds up
    // whether closing hides or deletes it.
    QPointer<PassDialog> dialog;
};

} // namespace

TEST_F(PassDialogTest, opensAsLaidOutWithTheOkButtonPale)
{
    EXPECT_EQ(dialog->windowTitle(), u"PassWord"_s);
    // Size, minimum and maximum are all 304×140, so the dialog cannot be resized.
    EXPECT_EQ(dialog->size(), QSize(304, 140));
    EXPECT_EQ(dialog->minimumSize(), QSize(304, 140));
    EXPECT_EQ(dialog->maximumSize(), QSize(304, 140));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(Qt::white));

    const QColor brown(0x3F, 0x15, 0x00);
    EXPECT_EQ(dialog->Rectangle1->geometry(), QRect(29, 56, 238, 24));
    EXPECT_EQ(dialog->Rectangle1->borderTopLeft(), brown);
    EXPECT_EQ(dialog->PassField->geometry(), QRect(33, 60, 230, 16));
    EXPECT_EQ(dialog->PassField->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->PassField->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(dialog->PassField->palette().color(QPalette::Text), brown);
    EXPECT_TRUE(dialog->PassField->text().isEmpty());
    EXPECT_EQ(dialog->StaticText1->text(), u"パスワードを入力してください。"_s);
    EXPECT_EQ(dialog->StaticText1->geometry(), QRect(31, 22, 236, 16));
    EXPECT_EQ(dialog->POKButton->geometry(), QRect(195, 95, 74, 26));
    EXPECT_EQ(dialog->POKButton->borderWidth(), 4);
    EXPECT_EQ(dialog->StaticText9->text(), u"OK"_s);
    EXPECT_EQ(dialog->CancelButton->geometry(), QRect(112, 98, 70, 20));
    EXPECT_EQ(dialog->CancelButton->fill(), QColor(0xFF, 0, 0));
    EXPECT_EQ(dialog->CancelButton->borderTopLeft(), QColor(0xFF, 0x4C, 0x4C));
    EXPECT_EQ(dialog->StaticText2->text(), u"Cancel"_s);
    // The default button is there but outside the window.
    EXPECT_TRUE(dialog->HiddenOK->isDefault());
    // HiddenOK is the default button, which receives Return, but it lies wholly outside the
    // window, so only its enabled state shows, and that follows the field.
    EXPECT_FALSE(dialog->rect().intersects(dialog->HiddenOK->geometry()));

    EXPECT_EQ(dialog->POKButton->fill(), kPale);
    EXPECT_EQ(dialog->POKButton->borderTopLeft(), kPale);
    EXPECT_EQ(dialog->POKButton->borderBottomRight(), kPale);
    EXPECT_FALSE(dialog->HiddenOK->isEnabled());
    // Starts at 0, the same code the hover test expects over no button.
    EXPECT_EQ(dialog->MousePotision, 0);
}

TEST_F(PassDialogTest, okTurnsActiveWhileTheFieldHoldsSomething)
{
    // One character is enough to activate OK and enable HiddenOK; a backspace down to empty turns
    // both back.
    QTest::keyClick(dialog->PassField, Qt::Key_A);
    EXPECT_EQ(dialog->POKButton->fill(), kActiveFill);
    EXPECT_EQ(dialog->POKButton->borderTopLeft(), kActiveEdge);
    EXPECT_EQ(dialog->POKButton->borderBottomRight(), kActiveEdge);
    EXPECT_TRUE(dialog->HiddenOK->isEnabled());
    QTest::keyClick(dialog->PassField, Qt::Key_Backspace);
    EXPECT_EQ(dialog->POKButton->fill(), kPale);
    EXPECT_FALSE(dialog->HiddenOK->isEnabled());
}

TEST_F(PassDialogTest, returnOnAnEmptyFieldAndEscapeDoNothing)
{
    // With the field empty, Return reaches a disabled HiddenOK, and neither key closes the dialog
    // or ends the program.
    QTest::keyClick(dialog->PassField, Qt::Key_Return);
    QTest::keyClick(dialog->PassField, Qt::Key_Escape);
    // An ASSERT because the next lines would dereference a null pointer if the dialog had been
    // deleted.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(app.BPassNG);
    EXPECT_FALSE(app.quitRequested());
}

TEST_F(PassDialogTest, hoverRecordsTheButtonAndChangesNoColour)
{
    struct Case
    {
        const char *what;
        bool typed;
        QPoint at;
        int code;
    };
    // Codes: 0 for no button, 1 for OK, 2 for Cancel. The pale OK records 0, so OK counts only
    // while active, and a spot on a caption counts as its button.
    const Case cases[] = {
        {"pale OK", false, QPoint(232, 108), 0},       {"active OK", true, QPoint(232, 108), 1},
        {"OK caption", true, QPoint(230, 110), 1},     {"Cancel", false, QPoint(147, 108), 2},
        {"Cancel caption", true, QPoint(140, 110), 2}, {"elsewhere", true, QPoint(20, 120), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog->PassField->setText(c.typed ? u"x"_s : QString());
        // A move to a far corner first, so each case starts from 0 rather than the code the
        // previous case left behind.
        moveTo(dialog, QPoint(1, 1));
        moveTo(dialog, c.at);
        EXPECT_EQ(dialog->MousePotision, c.code);
        EXPECT_EQ(dialog->CancelButton->fill(), QColor(0xFF, 0, 0));
        // Hovering never recolours either button; the OK fill depends only on whether the field
        // holds text.
        EXPECT_EQ(dialog->POKButton->fill(), c.typed ? kActiveFill : kPale);
    }
    // Leaving a button forgets it.
    moveTo(dialog, cancelSpot());
    moveTo(dialog, emptySpot());
    EXPECT_EQ(dialog->MousePotision, 0);
}

TEST_F(PassDialogTest, clicksOnThePaleOkOrOutsideTheButtonsDoNothing)
{
    // The first click hits the pale OK. The password is then set without any typing, and the
    // second click lands off both buttons, so neither may accept.
    click(okSpot());
    dialog->PassField->setText(u"秘密 pw"_s);
    click(emptySpot());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(PassDialog::accepted());
}

TEST_F(PassDialogTest, rightPasswordByReturnIsAcceptedWithoutAWord)
{
    typeText(dialog->PassField, u"秘密 pw"_s);
    QTest::keyClick(dialog->PassField, Qt::Key_Return);
    // The right password by Return closes the dialog, sets accepted(), leaves BPassNG false and
    // shows no box.
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_TRUE(PassDialog::accepted());
    EXPECT_FALSE(app.BPassNG);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PassDialogTest, rightPasswordByClickIsAccepted)
{
    typeText(dialog->PassField, u"秘密 pw"_s);
    click(okSpot());
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_TRUE(PassDialog::accepted());
    EXPECT_FALSE(app.BPassNG);
}

TEST_F(PassDialogTest, wrongPasswordIsToldOnceAndKeepsTheDiaryShut)
{
    // Near misses: a case change, a trailing space, a missing space. All three are rejected, so
    // the comparison is exact.
    const char16_t *wrong[] = {u"秘密 PW", u"秘密 pw ", u"秘密pw"};
    for (const char16_t *typed : wrong) {
        SCOPED_TRACE(QString::fromUtf16(typed).toStdString());
        messages.clear();
        app.BPassNG = false;
        // Each try needs a fresh dialog, because the wrong answer closes the one before.
        PassDialog::Close();
        dialog = passDialog();
        dialog->show();
        typeText(dialog->PassField, QString::fromUtf16(typed));
        click(okSpot());
        EXPECT_FALSE(dialog && dialog->isVisible());
        // Exactly one box per wrong try, with BPassNG then set and the dialog closed.
        EXPECT_EQ(messages, QStringList{u"パスワードが違います..."_s});
        EXPECT_TRUE(app.BPassNG);
        EXPECT_FALSE(PassDialog::accepted());
    }
}

TEST_F(PassDialogTest, cancelQuitsAtOnceWithoutAMessage)
{
    // Cancel ends the program with no message and without marking the password wrong; the next
    // test shows this holds even with the right password typed.
    click(cancelSpot());
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(app.BPassNG);
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(PassDialogTest, cancelWinsOverATypedPassword)
{
    typeText(dialog->PassField, u"秘密 pw"_s);
    click(cancelSpot());
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_FALSE(PassDialog::accepted());
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(PassDialogTest, startUpCheckRunsTheDialogModallyAndLeavesItsVerdict)
{
    // The fixture's dialog is closed so runStartupPassDialog opens and runs its own.
    PassDialog::Close();
    struct Case
    {
        const char16_t *typed;
        bool accepted;
    };
    for (const Case c : {Case{u"秘密 pw", true}, Case{u"nope", false}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Replaces the dialog's modal run: the hook types the case's text and presses Return
        // inside it, and then the run returns.
        PassDialog::setModalHook([&c](PassDialog &shown) {
            typeText(shown.PassField, QString::fromUtf16(c.typed));
            QTest::keyClick(shown.PassField, Qt::Key_Return);
        });
        runStartupPassDialog();
        PassDialog::setModalHook(nullptr);
        // The verdict survives the run as BPassNG, true only for the wrong password; a wrong
        // answer alone does not quit.
        EXPECT_EQ(app.BPassNG, !c.accepted);
        EXPECT_FALSE(app.quitRequested());
    }
    // Left without an answer (the hook does nothing): the program ends.
    app.BPassNG = false;
    // An empty hook returns with neither OK nor Cancel pressed, and in that case the startup check
    // asks the program to quit.
    PassDialog::setModalHook([](PassDialog &) {});
    runStartupPassDialog();
    PassDialog::setModalHook(nullptr);
    EXPECT_TRUE(app.quitRequested());
}
