// The editing items and their keys reach the text field that has the focus,
// not only the diary body.
#include "app/app.h"
#include "diary/diary_commands.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "diary/when_go.h"
#include "menus/menu.h"
#include "program/wiring.h"
#include "settings/start_set.h"
#include "settings/user_page.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FieldEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2026, 5, 1));
        app.TWP = u"ze0"_s;
        app.TTL = u"Diary"_s;
        QDir().mkpath(QDir(home.dataRoot()).filePath(u"Diary"_s));
        wireProgram();
        TextWindow *w = textWindow();
        registerDiaryMenuHandlers(w);
        w->show();
        w->honbun()->insertPlainText(u"本文"_s);
    }
    void TearDown() override
    {
        if (StartSet *s = StartSet::existing())
            delete s;
        if (WhenGo::exists())
            delete WhenGo::instance();
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        Clock::unpin();
    }

    // Brings a window to the front with the focus in `field`, as a click
    // into the field would.
    static void focusIn(QWidget *field)
    {
        QWidget *window = field->window();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        field->setFocus();
        QCoreApplication::processEvents();
    }

    TempHome home;
    App app;
};

TEST_F(FieldEditing, ctrlA_inTheGoToDateYear_selectsTheYearForRetyping)
{
    WhenGo::showDialog();
    QComboBox *year = WhenGo::instance()->field(0);
    focusIn(year);
    ASSERT_EQ(year->currentText(), u"2026"_s);
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(year, u"2027"_s);
    EXPECT_EQ(year->currentText(), u"2027"_s);
    // The body behind the dialog was left alone.
    EXPECT_FALSE(textWindow()->honbun()->textCursor().hasSelection());
}

TEST_F(FieldEditing, settingsTitleField_takesSelectAllAndUndo)
{
    StartSet *window = StartSet::instance();
    QLineEdit *title = window->userPage->Nikkimei;
    focusIn(title);
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, u"My diary"_s);
    EXPECT_EQ(title->text(), u"My diary"_s);
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), u"Diary"_s);
    EXPECT_EQ(textWindow()->honbun()->toPlainText(), u"本文"_s);
}

TEST_F(FieldEditing, menuItems_actOnTheFocusedFieldAndOnTheBodyInTheDiary)
{
    StartSet *window = StartSet::instance();
    QLineEdit *title = window->userPage->Nikkimei;
    focusIn(title);
    title->setText(u"abc"_s);
    menu()->updateEnabled(window);
    QAction *selectAll = menu()->item(u"EditSelectAll");
    ASSERT_TRUE(selectAll->isEnabled());
    menu()->dispatch(selectAll, window);
    EXPECT_EQ(title->selectedText(), u"abc"_s);
    menu()->dispatch(menu()->item(u"EditClear"), window);
    EXPECT_EQ(title->text(), QString());

    // In the diary the body keeps the diary's own select all.
    TextWindow *diary = textWindow();
    focusIn(diary->honbun());
    menu()->dispatch(selectAll, diary);
    EXPECT_EQ(diary->honbun()->textCursor().selectedText(), u"本文"_s);
}

// A field's own menu names no key in a window with the diary's menus,
// which hold those keys there whether their items are enabled or not: the
// same menu, whatever state the last menu opened or key pressed left the
// items in. In a window without them the keys reach the field, and its
// menu names them.
TEST_F(FieldEditing, aFieldsOwnMenu_namesItsKeysOnlyWhereTheyReachTheField)
{
    QWidget elsewhere;
    auto *elsewhereField = new QLineEdit(u"abc"_s, &elsewhere);
    struct Case
    {
        const char *name;
        QWidget *field;
        bool keysReachIt;
    };
    const Case cases[] = {
        {"the diary's body", textWindow()->honbun(), false},
        {"the settings' title", StartSet::instance()->userPage->Nikkimei, false},
        {"a window without the menus", elsewhereField, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        focusIn(c.field);
        const MenuSeen first = rightClickMenu(c.field, c.field->rect().center());
        // Ctrl+X with nothing selected brings the menus' カット up to date:
        // it can do nothing now.
        QTest::keyClick(c.field->window()->windowHandle(), Qt::Key_X, Qt::ControlModifier);
        const MenuSeen second = rightClickMenu(c.field, c.field->rect().center());
        ASSERT_TRUE(first.opened && second.opened);
        EXPECT_EQ(second.captionLine(), first.captionLine());
        EXPECT_EQ(first.captions.join(u' ').contains(u'\t'), c.keysReachIt) << first.captionLine();
    }
}

} // namespace
