/*
 * Drives the colour-set submenu, save prompts and organizer through the shared App in a temporary
 * home. Each test starts from a set with no black role and ends with the submenu rebuilt as a
 * fresh start has it. Modal dialogs are not shown but answered by hooks that fill in a name or
 * press OK or Cancel. MakeColorSet fills the submenu from the set folder and counts sets in
 * SCount, SaveCSD and MSaveCSetAction ask for a name and save, MLoadCSetAction loads by submenu
 * index, and MCSListAction opens the organizer, which writes a snapshot set named hcashcs while
 * open and removes it on close.
 */
#include "app/ans_dialog.h"
#include "app/app.h"
#include "app/ok_dialog.h"
#include "colours/colorset_dialog.h"
#include "colours/colour_set_file.h"
#include "colours/colour_set_service.h"
#include "menus/menu.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ColourSets : public ::testing::Test
{
protected:
    // The twelve roles get hues 0, 0.05, 0.10, … at saturation 0.2 and value 0.3, so role 0 is {0,
    // 0.2, 0.3}.
    void SetUp() override
    {
        app.GetFennelFolder();
        ColorSet mine;
        for (std::size_t i = 0; i < mine.size(); ++i)
            mine[i] = {0.05 * double(i), 0.2, 0.3};
        applyColorSet(app, mine); // no role black, so a saved set reads back equal
    }
    // The organizer is closed first, as closing removes its snapshot file; the hooks are cleared,
    // SCount reset and the submenu rebuilt, and deferred deletes are delivered before the
    // fixture's App and TempHome go.
    void TearDown() override
    {
        if (ColorsetDialog::exists())
            colorsetDialog()->close();
        OKDialog::setModalHook(nullptr);
        AnsDialog::setModalHook(nullptr);
        OKDialog::Close();
        AnsDialog::Close();
        app.SCount = 0;
        MakeColorSet(); // leaves the shared menu as a fresh start has it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString setFolder() { return app.GetDataFolder() + u"/Colorset"_s; }
    // Texts of the submenu's items in menu order, as the last MakeColorSet left them.
    QStringList submenu()
    {
        QStringList texts;
        for (QAction *a : Menu::instance()->elements(u"MLoadCSet"))
            texts << a->text();
        return texts;
    }
    // Answers every later name prompt with name and confirms it instead of showing the dialog; the
    // hook stays until TearDown or another call replaces it.
    static void answerName(const QString &name)
    {
        AnsDialog::setModalHook([name](AnsDialog &d) {
            d.AnsField->setText(name);
            d.OKAction();
        });
    }
    // Answers each OK/Cancel box by pressing one of its buttons; asked counts the boxes and text
    // keeps the last question shown.
    static void answerOK(bool ok, int *asked = nullptr, QString *text = nullptr)
    {
        OKDialog::setModalHook([=](OKDialog &d) {
            if (asked)
                ++*asked;
            if (text)
                *text = d.QField->text();
            press(ok ? static_cast<QWidget *>(d.OKCaption) : d.CancelCaption);
        });
    }

    TempHome home;
    App app;
};

} // namespace

// With no set folder yet, the built-in sets are written and all six listed; building again
// replaces the items instead of adding to them.
TEST_F(ColourSets, makeColorSet_firstStart_listsTheBuiltInSets)
{
    app.SCount = 0;
    MakeColorSet();
    EXPECT_EQ(submenu(), (QStringList{u"01 春"_s, u"02 夏その１"_s, u"03 夏その２"_s, u"04 秋"_s,
                                      u"05 冬その１"_s, u"06 冬その２"_s}));
    EXPECT_EQ(app.SCount, 6);
    MakeColorSet(); // a rebuild does not pile up items
    EXPECT_EQ(submenu().size(), 6);
}

// A folder that exists but holds only a dot file lists one placeholder item and counts zero sets.
TEST_F(ColourSets, makeColorSet_emptyOrHiddenOnly_showsNone)
{
    ASSERT_TRUE(QDir().mkpath(setFolder()));
    QFile hidden(setFolder() + u"/.hidden"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    MakeColorSet();
    EXPECT_EQ(submenu(), QStringList{u"なし"_s});
    EXPECT_EQ(app.SCount, 0);
}

// Index 2 is the third submenu entry; loading copies all twelve roles, BMC among them.
TEST_F(ColourSets, chooseSet_loadsAllTwelveRoles)
{
    MakeColorSet();
    MLoadCSetAction(2); // "03 夏その２"
    EXPECT_EQ(colorSetOf(app), builtInColorSets()[2].colours);
    EXPECT_EQ(app.BMC, (HsvColor{0, 0, 0.043}));
}

// The submenu still names the deleted set; choosing it fails to load and leaves every role as it
// was.
TEST_F(ColourSets, chooseDeletedSet_changesNothing)
{
    MakeColorSet();
    ASSERT_TRUE(QFile::remove(setFolder() + u"/04 秋"_s));
    const ColorSet before = colorSetOf(app);
    MLoadCSetAction(3);
    EXPECT_EQ(colorSetOf(app), before);
}

// "03a mine" sorts after "03 …" and before "04 …", so it lands at index 3 and SCount goes from 6
// to 7; the file holds the current colours.
TEST_F(ColourSets, saveCSD_newName_savesAndListsInNameOrder)
{
    MakeColorSet();
    answerName(u"03a mine"_s);
    MSaveCSetAction();
    EXPECT_EQ(submenu().at(3), u"03a mine"_s);
    EXPECT_EQ(app.SCount, 7);
    EXPECT_EQ(ColorSetStore(app.GetDataFolder()).load(u"03a mine"_s), colorSetOf(app));
}

// A taken name asks once; Cancel keeps the built-in colours in the file, and OK, with the name
// hook still answering, overwrites them with the current ones.
TEST_F(ColourSets, saveCSD_existingName_asksOnce_cancelKeepsTheFile)
{
    MakeColorSet();
    const QString name = u"04 秋"_s;
    int asked = 0;
    QString question;
    answerName(name);
    answerOK(false, &asked, &question);
    SaveCSD();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, u"「04 秋」という名前のセットはすでにあります。新しいのと入れかえますか。"_s);
    EXPECT_EQ(ColorSetStore(app.GetDataFolder()).load(name), builtInColorSets()[3].colours);

    answerOK(true);
    SaveCSD();
    EXPECT_EQ(ColorSetStore(app.GetDataFolder()).load(name), colorSetOf(app));
}

// Cancelling the name prompt saves nothing, but the set folder is still made and filled with the
// six built-ins.
TEST_F(ColourSets, saveCSD_cancelAtPrompt_onlyRecreatesTheFolder)
{
    AnsDialog::setModalHook([](AnsDialog &d) { d.CancelAction(); });
    SaveCSD();
    EXPECT_EQ(ColorSetStore(app.GetDataFolder()).names().size(), 6);
}

// A name with "../" is refused with a message, nothing appears beside the set folder and the set
// count stays 6.
TEST_F(ColourSets, saveCSD_nameLeavingTheFolder_isRefusedWithAMessage)
{
    MakeColorSet();
    QString shown;
    answerName(u"../Mrwlf Prefs"_s);
    OKDialog::setModalHook([&](OKDialog &d) { shown = d.QField->text(); });
    SaveCSD();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app.GetDataFolder() + u"/Mrwlf Prefs"_s));
    EXPECT_EQ(app.SCount, 6);
}

// With Data replaced by a link the set cannot be saved, and the message
// says why: the data folder, not the name the user typed.
TEST_F(ColourSets, saveCSD_dataFolderALink_namesTheFolderAsTheCause)
{
    // Data is renamed aside and replaced by a link to an empty temporary folder; the save must
    // fail and leave that folder empty, and the last two lines put Data back.
    MakeColorSet();
    const QString data = app.GetDataFolder();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().rename(data, data + u".real"_s));
    ASSERT_TRUE(QFile::link(elsewhere.path(), data));
    QString shown;
    answerName(u"mine"_s);
    OKDialog::setModalHook([&](OKDialog &d) { shown = d.QField->text(); });
    SaveCSD();
    EXPECT_EQ(shown, u"セット「mine」を保存できませんでした（データフォルダがありません）。"_s);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    QFile::remove(data);
    QDir().rename(data + u".real"_s, data);
}

// "A&B" sorts after every built-in name, as "A" follows the digits, so it is entry 6; loading it
// restores TxtColor to the fixture's role 0.
TEST_F(ColourSets, setNameWithAmpersand_roundTripsThroughTheMenu)
{
    MakeColorSet();
    answerName(u"A&B"_s);
    SaveCSD();
    app.TxtColor = {0.9, 0.9, 0.9};
    ASSERT_EQ(submenu().at(6), u"A&&B"_s); // shown as "A&B", not as a mnemonic
    MLoadCSetAction(6);
    EXPECT_EQ(app.TxtColor, (HsvColor{0, 0.2, 0.3}));
}

// Opening writes the current colours as hcashcs into the set folder, which SCount counts (7) but
// the list leaves out (6 rows); Delete stays off until a row is selected.
TEST_F(ColourSets, organizer_listsWithoutSnapshot_andClosingDeletesIt)
{
    MakeColorSet();
    MCSListAction();
    ASSERT_TRUE(ColorsetDialog::exists());
    EXPECT_TRUE(QFileInfo::exists(setFolder() + u"/hcashcs"_s));
    EXPECT_EQ(app.SCount, 7);
    ColorsetDialog *dialog = colorsetDialog();
    EXPECT_EQ(dialog->SetLB->count(), 6);
    EXPECT_EQ(dialog->SetLB->item(0)->text(), u"01 春"_s);
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
    // Wide enough that a frame with the window's icon and three boxes shows
    // the title whole, not "…": the title bar the toolkit itself draws for
    // a window of this width leaves the title room for all of it, in bold,
    // in the system's title-bar font, in the window's own and in the CJK
    // face a frame in a Japanese locale draws it with.
    EXPECT_EQ(dialog->height(), 176);
    EXPECT_EQ(dialog->windowTitle(), u"ColorSet"_s);
    // For each font, builds the title-bar option the dialog's style would draw at the dialog's
    // width and checks that the label rectangle it leaves fits "ColorSet" without elision.
    for (QFont titleFont : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font(),
                            QFont(u"Noto Sans CJK JP"_s)}) {
        titleFont.setBold(true);
        QStyleOptionTitleBar bar;
        bar.initFrom(dialog);
        bar.fontMetrics = QFontMetrics(titleFont);
        bar.text = dialog->windowTitle();
        bar.icon = dialog->windowIcon();
        bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        bar.subControls = QStyle::SC_All;
        QStyle *style = dialog->style();
        bar.rect = QRect(0, 0, dialog->width(), style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, dialog));
        const QRect room = style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, dialog);
        EXPECT_EQ(bar.fontMetrics.elidedText(bar.text, Qt::ElideRight, room.width()).toStdString(),
                  "ColorSet")
            << titleFont.toString().toStdString() << ": " << room.width() << " px for the title";
    }

    // The close button deletes the dialog and the snapshot and brings SCount back to 6.
    dialog->BevelButton2_Action();
    EXPECT_FALSE(ColorsetDialog::exists());
    EXPECT_FALSE(QFileInfo::exists(setFolder() + u"/hcashcs"_s));
    EXPECT_EQ(app.SCount, 6);
}

// Closing the diary window ends the program with the organizer still open;
// the snapshot used to stay behind and the next start listed "hcashcs" as a
// set of the submenu.
TEST_F(ColourSets, organizer_openWhenTheProgramEnds_takesTheSnapshotWithIt)
{
    MakeColorSet();
    MCSListAction();
    colorsetDialog()->show();
    ASSERT_TRUE(QFileInfo::exists(setFolder() + u"/hcashcs"_s));

    // Quit is queued to run inside exec, so the program ends its normal way with the organizer
    // still shown.
    QTimer::singleShot(0, &app, [this] { app.Quit(); });
    QCoreApplication::exec();

    EXPECT_FALSE(ColorsetDialog::exists());
    EXPECT_FALSE(QFileInfo::exists(setFolder() + u"/hcashcs"_s));
    // Rebuilding from zero afterwards counts six sets, so the snapshot did not stay in the folder.
    app.SCount = 0;
    MakeColorSet();
    EXPECT_EQ(app.SCount, 6);
    EXPECT_FALSE(submenu().contains(u"hcashcs"_s));
}

// Escape on the focused list takes the same close path: dialog and snapshot are both gone.
TEST_F(ColourSets, organizer_escapeInTheList_closesItLikeItsButton)
{
    MakeColorSet();
    MCSListAction();
    ColorsetDialog *dialog = colorsetDialog();
    dialog->show();
    dialog->SetLB->setFocus();
    QTest::keyClick(dialog->SetLB, Qt::Key_Escape);
    EXPECT_FALSE(ColorsetDialog::exists());
    EXPECT_FALSE(QFileInfo::exists(setFolder() + u"/hcashcs"_s));
}

// Selecting row 4 applies that set at once; clearing the selection turns Delete off again.
TEST_F(ColourSets, organizer_selectingARow_appliesTheSet_andEnablesDelete)
{
    MCSListAction();
    ColorsetDialog *dialog = colorsetDialog();
    dialog->SetLB->setCurrentRow(4);
    EXPECT_EQ(colorSetOf(app), builtInColorSets()[4].colours);
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
    dialog->SetLB->clearSelection();
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
}

// Cancel keeps all six rows; OK removes the file and the row but keeps the colours the selection
// applied, and the submenu drops the set only after the organizer closes.
TEST_F(ColourSets, organizer_delete_cancelKeeps_okRemovesAndKeepsColours)
{
    MCSListAction();
    ColorsetDialog *dialog = colorsetDialog();
    dialog->SetLB->setCurrentRow(3); // "04 秋", now in use
    QString question;
    answerOK(false, nullptr, &question);
    dialog->DeleteBtn_Action();
    EXPECT_EQ(question, u"カラーセット「04 秋」を削除します。よろしいですか。"_s);
    EXPECT_EQ(dialog->SetLB->count(), 6);

    answerOK(true);
    dialog->DeleteBtn_Action();
    EXPECT_EQ(dialog->SetLB->count(), 5);
    EXPECT_FALSE(QFileInfo::exists(setFolder() + u"/04 秋"_s));
    EXPECT_EQ(colorSetOf(app), builtInColorSets()[3].colours);

    dialog->close();
    EXPECT_FALSE(submenu().contains(u"04 秋"_s));
}

// The subfolder makes the set folder exist, so no built-ins are written, and the list has no row
// for the subfolder, so Delete cannot reach it.
TEST_F(ColourSets, organizer_neverDeletesASubfolder)
{
    ASSERT_TRUE(QDir().mkpath(setFolder() + u"/folder"_s));
    MCSListAction();
    ColorsetDialog *dialog = colorsetDialog();
    EXPECT_EQ(dialog->SetLB->count(), 0); // the folder existed: no built-in sets, no subfolder
    EXPECT_TRUE(QFileInfo(setFolder() + u"/folder"_s).isDir());
}
