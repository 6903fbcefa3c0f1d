/*
 * Tests the settings window StartSet, opened either by the "MStartSet" menu command or by
 * StartSet::instance(), and checks what its three pages show and what OK, Cancel and Return leave
 * in App. The fixture pins today's date and fills App with known settings. It also replaces the
 * colour picker, the OK dialog, the answer dialog and the alert with hooks that log what they get
 * and answer at once, so no modal loop waits for a person. A changed setting is found by comparing
 * two PrefsCodec encodings of the whole App. TearDown deletes the windows first, then removes the
 * hooks and the pinned date.
 */
#include "settings/start_set.h"

#include "app/ans_dialog.h"
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/prefs_codec.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "holidays/holiday_page.h"
#include "holidays/little_arrows.h"
#include "maintenance/pass_file.h"
#include "maintenance/pass_set_dialog.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/date.h"
#include "platform/qcolor_bridge.h"
#include "program/wiring.h"
#include "settings/colour_picker.h"
#include "settings/main_page.h"
#include "settings/user_page.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Deferred deletes are sent before the other events, so a window closed with deleteLater is gone
// by the time a test asks StartSet::existing().
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class StartSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Today is fixed at 2024-03-05, so the page name "20240305" that one test blocks with a
        // folder is the page the program tries to save.
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWP = u"ze0"_s;
        app.TSZ = 12;
        app.TTL = u"わたしの日記"_s;
        app.HSS = u"0119502039"_s;
        // Colours are HSV triples. Later tests read THC back as the picker's start colour,
        // YajiColor as the OK fill, and AbtnColor as the Cancel fill and the left extra button's
        // colour.
        app.TBC = {0.122, 0.1, 1};
        app.TFC = {0, 0, 1};
        app.THC = {0.3, 0.3, 0.9};
        app.YajiColor = {0.083, 0.9, 1};
        app.AbtnColor = {0, 1, 1};
        app.BBtnColor = {0.5, 1, 1};
        app.CBtnColor = {0.66, 1, 0.5};
        // Birthday 5/31: in the birthday test, stepping the month down to 4 forces the day to 30.
        app.UBM = 5;
        app.UBD = 31;
        app.UBT = 4;
        app.MBA = 1;
        app.MBB = 2;
        app.MBC = 4;
        // A range of 30 on an empty diary; the Return-key test types 400 and expects it cut to 0.
        app.PMekuriRange = 30;
        app.TWB = 1;
        // The picker hook logs each start colour and prompt and returns nextPick; an empty value
        // acts as a cancelled pick.
        setColourPicker([this](const HsvColor &start, const QString &prompt) -> std::optional<HsvColor> {
            pickerStarts << start;
            prompts << prompt;
            return nextPick;
        });
        // Each OK dialog's text goes into messages and its OK caption is pressed, so code that
        // shows a message returns at once.
        OKDialog::setModalHook([this](OKDialog &box) {
            messages << box.QField->text();
            box.OKCaption->pressed();
        });
        // Each password prompt is answered with typedPassword and confirmed, so typedPassword must
        // be set before the press that asks for it.
        AnsDialog::setModalHook([this](AnsDialog &prompt) {
            prompt.AnsField->setText(typedPassword);
            prompt.OKAction();
        });
        App::setAlertHook([this](const QString &text) { alerts << text; });
        wireProgram();
    }

    void TearDown() override
    {
        // StartSet and PassSet go first, and settle completes their deferred deletes before
        // TextWindow and Menu are deleted.
        if (StartSet *w = StartSet::existing())
            delete w;
        PassSet::Close();
        settle();
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        // The hooks and the pinned clock are removed only after every window is gone.
        setColourPicker(nullptr);
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        AnsDialog::setModalHook(nullptr);
        AnsDialog::Close();
        App::setAlertHook(nullptr);
        Clock::unpin();
    }

    // Runs the command the menu item runs, then settles so the window is built and shown; returns
    // null if no window opened.
    StartSet *openFromMenu()
    {
        Menu *m = Menu::instance();
        m->dispatch(m->item(u"MStartSet"), nullptr);
        settle();
        return StartSet::existing();
    }

    // Encodes all of App. Two equal encodings mean no setting changed, which is how Cancel and an
    // untouched OK are checked.
    QByteArray stored() const { return PrefsCodec::encode(app); }
    // The lock file path that PassFile::exists and PassFile::verify are asked about.
    QString data() const { return QDir(home.dataRoot()).filePath(u"Data"_s); }

    // Declared before app, so the temporary home exists when App is constructed and outlives it.
    TempHome home;
    App app;
    // When empty, the picker hook reports a cancelled pick.
    std::optional<HsvColor> nextPick;
    QList<HsvColor> pickerStarts;
    QStringList prompts, messages, alerts;
    QString typedPassword;
};

TEST_F(StartSetTest, menuItem_opensTheWindowWithTheHolidayPageAsThirdPage)
{
    StartSet *w = openFromMenu();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u"SetUp"_s);
    EXPECT_EQ(w->centralWidget()->size(), QSize(402, 337));
    EXPECT_TRUE(w->menuBar()->isVisible());
    // A fresh window opens on page 0, the user page.
    EXPECT_EQ(w->SUTabPanel(), 0);
    EXPECT_TRUE(w->userPage->isVisible());
    EXPECT_FALSE(w->holidayPage->isVisible());

    press(w->syukujituBtn);
    // syukujituBtn is the third tab, index 2.
    EXPECT_EQ(w->SUTabPanel(), 2);
    EXPECT_TRUE(w->holidayPage->isVisible());
    // The holiday page sits at the top left of HolidayPage::kGeometry, in the central widget's
    // coordinates.
    EXPECT_EQ(w->holidayPage->mapTo(w->centralWidget(), QPoint(0, 0)), HolidayPage::kGeometry.topLeft());
    EXPECT_FALSE(w->userPage->isVisible());
    EXPECT_FALSE(w->mainPage->isVisible());
    // The open tab takes the page's fill on its lower edge, the others the
    // frame's colour; all end on the frame's top row.
    EXPECT_EQ(w->toholiday->borderBottomRight(), QColor(0xFF, 0xF4, 0xBF));
    EXPECT_EQ(w->tobehave->borderBottomRight(), QColor(0xFF, 0x8C, 0x19));
    EXPECT_EQ(w->toappear->borderBottomRight(), QColor(0xFF, 0x8C, 0x19));
    for (FilledRect *tab : {w->tobehave, w->toappear, w->toholiday})
        EXPECT_EQ(tab->height(), 21);
    // OK takes YajiColor and Cancel takes AbtnColor, both as set in SetUp.
    EXPECT_EQ(w->OK->fill(), toQColor({0.083, 0.9, 1}));
    EXPECT_EQ(w->Cancel->fill(), toQColor({0, 1, 1}));

    // A second command replaces the window by a fresh one.
    w->userPage->Onamae->setText(u"edited"_s);
    // The new window drops the edited name but keeps page 2, the page last shown.
    StartSet *again = openFromMenu();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->SUTabPanel(), 2);
    EXPECT_EQ(again->userPage->Onamae->text(), QString());
}

TEST_F(StartSetTest, cancel_dropsEveryEditAndKeepsOnlyThePageShown)
{
    app.STP = 2;
    // STP 2, set before construction, picks the page shown first.
    StartSet *w = StartSet::instance();
    EXPECT_EQ(w->SUTabPanel(), 2);
    // The snapshot uses STP 1, the main page's index, so after Cancel only the shown page may
    // differ from the settings at opening.
    app.STP = 1;
    const QByteArray before = stored();
    app.STP = 2;

    press(w->MainPageBtn);
    w->mainPage->HelpCB->setChecked(!w->mainPage->HelpCB->isChecked());
    w->mainPage->MBtnCheckBox->setChecked(false);
    // A real pick, so the BackColorField press changes the on-screen colour that Cancel must then
    // drop.
    nextPick = HsvColor{0.9, 1, 1};
    press(w->mainPage->controls.find(u"BackColorField"));
    w->userPage->Onamae->setText(u"誰か"_s);
    w->userPage->TanUpAndDown_Down();
    w->holidayPage->ShunjuCheck->setChecked(false);
    press(w->cancelBtn);
    settle();

    EXPECT_FALSE(StartSet::existing());
    EXPECT_EQ(app.STP, 1);
    EXPECT_EQ(stored(), before);
}

TEST_F(StartSetTest, untouchedOk_changesNoSettingAndReappliesTheDiaryWindow)
{
    app.TWP = u"pg2023.1.2"_s;
    app.BSimple = true; // clears the extra-buttons box on screen
    app.MBY = 4;        // a step the menu has no row for
    // February with day 31: an OK with no edit must still store 2/31 as it was.
    app.UBM = 2;
    app.UBD = 31;
    app.LMO = 2;
    // Black background: an untouched OK must keep it, unlike black chosen in the picker, which the
    // chip test shows lifted.
    app.TBC = {0, 0, 0};
    StartSet *w = StartSet::instance();
    // BSimple clears this box on screen, yet the untouched OK must not turn that into a changed
    // TWB.
    EXPECT_FALSE(w->mainPage->MBtnsCheckBox->isChecked());
    const QByteArray before = stored();
    press(w->OKBtn);
    settle();
    EXPECT_FALSE(StartSet::existing());
    EXPECT_EQ(stored(), before);
    // OK reapplies TTL to the diary window's title and to the menu item's caption, and shows no
    // message.
    EXPECT_EQ(textWindow()->windowTitle(), u"わたしの日記"_s);
    EXPECT_EQ(Menu::instance()->item(u"MAllInfo")->text(), u"わたしの日記について..."_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartSetTest, ok_keepsTypedTextOnScreenWhenThePageCannotBeSaved)
{
    // A folder holds today's page name: no save of that page can succeed.
    const QString diary = app.GetDiaryFolder();
    ASSERT_TRUE(QDir(diary).mkdir(u"20240305"_s));
    TextWindow *window = textWindow();
    window->show();
    // Taken before the failed save, so the test can show that the failure changes it.
    const QString headerLine = window->statusLine();
    window->honbun()->setFocus();
    QTest::keyClicks(window->honbun(), u"today"_s);
    ASSERT_EQ(window->honbun()->toPlainText(), u"today"_s);

    StartSet *w = openFromMenu();
    ASSERT_TRUE(w);
    press(w->OKBtn);
    settle();
    // The typed body survives OK's reapply, although the page could not be written.
    EXPECT_EQ(window->honbun()->toPlainText(), u"today"_s);
    // The header line says why, not what the header alone would say.
    EXPECT_NE(window->statusLine(), headerLine);
}

TEST_F(StartSetTest, returnKey_commitsTheEditsAndAnEmptyTitleMeansDiary)
{
    StartSet *w = StartSet::instance();
    w->userPage->Nikkimei->clear();
    // 100 characters of three UTF-8 bytes each make 300 bytes. The field keeps 85 of them, 255
    // bytes, and UNM stores that.
    w->userPage->Onamae->setText(QString(100, QChar(u'名')));
    EXPECT_EQ(w->userPage->Onamae->text().toUtf8().size(), 255);
    // Row 2 of the popup becomes MBY 2.
    w->mainPage->PopupYaji->setCurrentIndex(2);
    // 400 exceeds what an empty diary holds, so OK alerts and stores 0.
    w->mainPage->MekuriEF->setText(u"400"_s);
    // Typed into the title field, Return still reaches the window.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(w->userPage->Nikkimei, &ret);
    settle();

    EXPECT_FALSE(StartSet::existing());
    // An empty title is stored as "Diary".
    EXPECT_EQ(app.TTL, u"Diary"_s);
    EXPECT_EQ(textWindow()->windowTitle(), u"Diary"_s);
    EXPECT_EQ(Menu::instance()->item(u"MAllInfo")->text(), u"Diaryについて..."_s);
    EXPECT_EQ(app.UNM, QString(85, QChar(u'名')));
    EXPECT_EQ(app.MBY, 2);
    // An empty diary: the range is cut to nothing there is.
    EXPECT_EQ(alerts, QStringList{u"めくれすぎます。0にしておきます。"_s});
    EXPECT_EQ(app.PMekuriRange, 0);
}

TEST_F(StartSetTest, ampersandInTheTitle_showsInTheMenuItem)
{
    app.TTL = u"A&B"_s;
    // Building the diary window applies TTL to the menu caption.
    textWindow();
    // "&&" is how a menu caption shows one "&" (a lone one marks a key).
    EXPECT_EQ(Menu::instance()->item(u"MAllInfo")->text(), u"A&&Bについて..."_s);
    StartSet *w = StartSet::instance();
    w->userPage->Nikkimei->setText(u"R&D日記"_s);
    press(w->OKBtn);
    // The title itself keeps a single "&".
    EXPECT_EQ(app.TTL, u"R&D日記"_s);
    EXPECT_EQ(textWindow()->windowTitle(), u"R&D日記"_s);
    EXPECT_EQ(Menu::instance()->item(u"MAllInfo")->text(), u"R&&D日記について..."_s);
}

TEST_F(StartSetTest, everyCaptionHasTheRoomItNeeds)
{
    StartSet *w = StartSet::instance();
    // Check and radio buttons must be at least as wide as their size hint, or their captions are
    // cut.
    for (QAbstractButton *box : w->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(box) || qobject_cast<QRadioButton *>(box)) {
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        }
    }
    for (QComboBox *popup : w->findChildren<QComboBox *>())
        EXPECT_GE(popup->height(), popup->sizeHint().height()) << popup->objectName().toStdString();
    // Wrapped and multi-line labels are skipped, because one line's advance width does not measure
    // them.
    for (StaticText *label : w->findChildren<StaticText *>()) {
        if (label->wordWrap() || label->text().contains(u'\n'))
            continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
}

TEST_F(StartSetTest, colourChips_cancelChangesNothingAndBlackIsLifted)
{
    StartSet *w = StartSet::instance();
    MainPage *page = w->mainPage;
    const QColor chipBefore = page->controls.get<FilledRect>(u"hidukefieldcolor", 1)->fill();

    // A cancelled pick.
    nextPick.reset();
    press(page->controls.find(u"hidukefieldcolor", 2));
    // The picker starts from THC, and the chip keeps its fill.
    EXPECT_EQ(pickerStarts.value(0), (HsvColor{0.3, 0.3, 0.9}));
    EXPECT_EQ(prompts.value(0), u"日付部分の背景色を選んでください..."_s);
    EXPECT_EQ(page->controls.get<FilledRect>(u"hidukefieldcolor", 1)->fill(), chipBefore);

    // Any element of an array recolours all of them.
    nextPick = HsvColor{0, 0, 0};
    // Pressing element 1 recolours elements 0 and 1.
    press(page->controls.find(u"yajirusiBtn", 1));
    for (int i : {0, 1})
        EXPECT_EQ(
            page->controls.get<StaticText>(u"yajirusiBtn", i)->palette().color(QPalette::WindowText).rgb(),
            QColor(Qt::black).rgb());

    // Switched off, the extra-button chips are grey, and a cancelled pick
    // leaves the button's own colour alone.
    page->MBtnsCheckBox->setChecked(false);
    EXPECT_EQ(page->controls.get<StaticText>(u"hidariBtn")->palette().color(QPalette::WindowText),
              toQColor(MainPage::kGrey));
    EXPECT_FALSE(page->PopupABtn->isEnabled());
    nextPick.reset();
    // The cancelled pick starts from kGrey; switching the buttons back on then restores AbtnColor.
    press(page->controls.find(u"hidariBtn"));
    EXPECT_EQ(pickerStarts.last(), MainPage::kGrey);
    page->MBtnsCheckBox->setChecked(true);
    EXPECT_EQ(page->controls.get<StaticText>(u"hidariBtn")->palette().color(QPalette::WindowText),
              toQColor({0, 1, 1}));

    press(w->OKBtn);
    // The black picked for the arrows is stored with value 0.05. The cancelled picks leave THC and
    // AbtnColor as set in SetUp.
    EXPECT_EQ(app.YajiColor, (HsvColor{0, 0, 0.05}));
    EXPECT_EQ(app.THC, (HsvColor{0.3, 0.3, 0.9}));
    EXPECT_EQ(app.AbtnColor, (HsvColor{0, 1, 1}));
}

TEST_F(StartSetTest, simpleLayoutSwitch_showsTheRangeControlsInPlaceOfTheButtons)
{
    StartSet *w = StartSet::instance();
    MainPage *page = w->mainPage;
    press(w->MainPageBtn);
    EXPECT_TRUE(page->MBtnsCheckBox->isChecked());
    // In the full layout the range field is hidden and the arrow popup has 3 rows.
    EXPECT_FALSE(page->MekuriEF->isVisible());
    EXPECT_EQ(page->PopupYaji->count(), 3);

    // Turning the simple layout on disables and clears MBtnsCheckBox and hides the button controls
    // and the fourth line; DateSt and ShioriField stay shown.
    page->MBtnCheckBox->setChecked(false);
    EXPECT_FALSE(page->MBtnsCheckBox->isEnabled());
    EXPECT_FALSE(page->MBtnsCheckBox->isChecked());
    for (const char16_t *name : {u"hidariBtn", u"SelColorField", u"PopupDBtn", u"PopupYaji"})
        EXPECT_FALSE(page->controls.find(QStringView(name))->isVisible());
    EXPECT_FALSE(page->controls.find(u"Lines", 3)->isVisible());
    EXPECT_TRUE(page->controls.find(u"DateSt")->isVisible());
    EXPECT_TRUE(page->controls.find(u"ShioriField")->isVisible());
    // The range field is enabled only while mekuriSiteiCB is checked.
    EXPECT_FALSE(page->MekuriEF->isEnabled());
    page->mekuriSiteiCB->setChecked(true);
    EXPECT_TRUE(page->MekuriEF->isEnabled());

    page->MBtnCheckBox->setChecked(true);
    EXPECT_TRUE(page->MBtnsCheckBox->isEnabled());
    // The box the simple layout cleared shows the user's choice again.
    EXPECT_TRUE(page->MBtnsCheckBox->isChecked());
    EXPECT_TRUE(page->controls.find(u"hidariBtn")->isVisible());
    EXPECT_FALSE(page->MekuriEF->isVisible());
}

TEST_F(StartSetTest, tripThroughTheSimpleLayout_keepsTheThreeExtraButtons)
{
    // TWB 1: the extra buttons start switched on.
    app.TWB = 1;
    StartSet *w = StartSet::instance();
    press(w->MainPageBtn);
    clickThroughWindow(w->mainPage->MBtnCheckBox);
    ASSERT_FALSE(w->mainPage->MBtnCheckBox->isChecked());
    press(w->OKBtn);
    settle();
    // BSimple records the simple layout, and TWB keeps 1 although the box was shown cleared.
    EXPECT_TRUE(app.BSimple);
    EXPECT_EQ(app.TWB, 1);

    w = StartSet::instance();
    press(w->MainPageBtn);
    // Reopened in the simple layout, the box shows cleared; leaving the layout checks it again
    // from TWB.
    EXPECT_FALSE(w->mainPage->MBtnsCheckBox->isChecked());
    clickThroughWindow(w->mainPage->MBtnCheckBox);
    ASSERT_TRUE(w->mainPage->MBtnCheckBox->isChecked());
    EXPECT_TRUE(w->mainPage->MBtnsCheckBox->isChecked());
    press(w->OKBtn);
    settle();
    EXPECT_FALSE(app.BSimple);
    EXPECT_EQ(app.TWB, 1);

    // A box cleared by the user stays cleared through the same trip.
    w = StartSet::instance();
    press(w->MainPageBtn);
    // The user clears the box, then turns the simple layout on and off; the box stays cleared and
    // OK stores TWB 0.
    clickThroughWindow(w->mainPage->MBtnsCheckBox);
    clickThroughWindow(w->mainPage->MBtnCheckBox);
    clickThroughWindow(w->mainPage->MBtnCheckBox);
    EXPECT_FALSE(w->mainPage->MBtnsCheckBox->isChecked());
    press(w->OKBtn);
    settle();
    EXPECT_EQ(app.TWB, 0);
}

TEST_F(StartSetTest, passwordButton_setsTheLockAndTakesItOffOnlyForTheRightPassword)
{
    StartSet *w = StartSet::instance();
    UserPage *page = w->userPage;
    // This caption is shown while no lock file exists.
    EXPECT_EQ(page->PasswordBtn->text(), u"パスワード設定"_s);

    press(page->PasswordBtn);
    PassSet *dialog = PassSet::existing();
    ASSERT_TRUE(dialog);
    dialog->Pass1->setText(u"abc"_s);
    dialog->Pass2->setText(u"abc"_s);
    // The confirmation reaches messages through the OK dialog hook.
    dialog->PassSetOK();
    settle();
    EXPECT_EQ(messages, QStringList{u"パスワードを設定しました。"_s});
    EXPECT_TRUE(PassFile::verify(data(), u"abc"_s));
    // The caption follows the file.
    EXPECT_EQ(page->PasswordBtn->text(), u"パスワード解除"_s);

    messages.clear();
    // Differs only in case. The answer-dialog hook types it when the press asks for the current
    // password.
    typedPassword = u"ABC"_s;
    press(page->PasswordBtn);
    // A wrong password leaves both the lock file and the caption as they were.
    EXPECT_EQ(messages, QStringList{u"パスワードが違います..."_s});
    EXPECT_TRUE(PassFile::exists(data()));
    EXPECT_EQ(page->PasswordBtn->text(), u"パスワード解除"_s);

    messages.clear();
    typedPassword = u"abc"_s;
    press(page->PasswordBtn);
    EXPECT_EQ(messages, QStringList{u"パスワードを解除しました。"_s});
    EXPECT_FALSE(PassFile::exists(data()));
    EXPECT_EQ(page->PasswordBtn->text(), u"パスワード設定"_s);
}

TEST_F(StartSetTest, birthdayFields_clickSelectsTheFieldTheArrowsStep)
{
    StartSet *w = StartSet::instance();
    UserPage *page = w->userPage;
    // The selected field's TanRect has border width 2 and the other has 1; the month is selected
    // first.
    auto width = [page](int i) { return page->controls.get<FilledRect>(u"TanRect", i)->borderWidth(); };
    EXPECT_EQ(page->Tangetu->text(), u"5"_s);
    EXPECT_EQ(page->Tanniti->text(), u"31"_s);
    EXPECT_EQ(width(0), 2);
    EXPECT_EQ(width(1), 1);

    page->TanUpAndDown->up(); // the upper arrow lowers the month, and the day follows it
    EXPECT_EQ(page->Tangetu->text(), u"4"_s);
    // 31 does not fit April, so the day becomes 30.
    EXPECT_EQ(page->Tanniti->text(), u"30"_s);

    // Pressing the day field moves the selection to it.
    press(page->Tanniti);
    EXPECT_EQ(width(0), 1);
    EXPECT_EQ(width(1), 2);
    // down() leaves 30, April's last day; the up() that follows lowers it to 29.
    page->TanUpAndDown->down();
    EXPECT_EQ(page->Tanniti->text(), u"30"_s);
    page->TanUpAndDown->up();
    press(w->OKBtn);
    // OK stores the month and day shown.
    EXPECT_EQ(app.UBM, 4);
    EXPECT_EQ(app.UBD, 29);
}

TEST_F(StartSetTest, helpTextOfThePasswordButtonFaceShows)
{
    StartSet *w = StartSet::instance();
    // The face's top rows, above its caption.
    const QPoint onFace(100, 214);
    // The event goes straight to userPage, with its global position mapped from the same point.
    QHelpEvent help(QEvent::ToolTip, onFace, w->userPage->mapToGlobal(onFace));
    QApplication::sendEvent(w->userPage, &help);
    EXPECT_EQ(QToolTip::text(), u"起動時パスワードを設定（解除）します。"_s);
}

TEST_F(StartSetTest, mismatchedEntries_writeNoLock)
{
    StartSet *w = StartSet::instance();
    press(w->userPage->PasswordBtn);
    PassSet *dialog = PassSet::existing();
    ASSERT_TRUE(dialog);
    dialog->Pass1->setText(u"abc"_s);
    // The two entries differ only in their last letter.
    dialog->Pass2->setText(u"abd"_s);
    dialog->PassSetOK();
    settle();
    EXPECT_EQ(messages, QStringList{u"違うものが入力されました。パスワード設定を中止します。"_s});
    // No lock file is written, and the caption still offers setting one.
    EXPECT_FALSE(PassFile::exists(data()));
    EXPECT_EQ(w->userPage->PasswordBtn->text(), u"パスワード設定"_s);
}

// On a full disk the password file used to be left empty with "パスワード
// を設定しました。", after which no password opened the diary.
TEST_F(StartSetTest, passwordOnAFullDisk_isNotSetAndNotReportedAsSet)
{
    StartSet *w = StartSet::instance();
    press(w->userPage->PasswordBtn);
    PassSet *dialog = PassSet::existing();
    ASSERT_TRUE(dialog);
    dialog->Pass1->setText(u"abc"_s);
    dialog->Pass2->setText(u"abc"_s);
    {
        // The guard restores the real calls at the end of the block, so only PassSetOK's writes
        // fail with ENOSPC.
        AtomicFile::SystemCallsGuard guard;
        AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        dialog->PassSetOK();
        settle();
    }
    // Exactly one message: not the success text, and it names "PassW". The lock file is not left
    // behind.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.first(), u"パスワードを設定しました。"_s);
    EXPECT_TRUE(messages.first().contains(u"PassW"_s)) << messages.first().toStdString();
    EXPECT_FALSE(PassFile::exists(data()));
    EXPECT_EQ(w->userPage->PasswordBtn->text(), u"パスワード設定"_s);
}

} // namespace
