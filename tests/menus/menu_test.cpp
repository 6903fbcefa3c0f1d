/*
 * Tests the Menu singleton: one shared set of menus behind every window's bar, lookup of items by
 * name and array index, cloning and closing of array elements, and dispatch of a chosen item to
 * the front window's handler table and then the application's. It also covers the enabling pass
 * run for a front window, the editing items of a focused text field, the keys that a field must
 * hand back to the menu, check marks and style bits. Registered windows, handler tables and clones
 * all live in the instance, which SetUp takes and TearDown deletes.
 */
#include "menus/menu.h"

#include "app/app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from a freshly built menu bar.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override { m = Menu::instance(); }
    void TearDown() override { delete Menu::instance(); }
    Menu *m = nullptr;
};

// Every bar holds the same QAction objects, so a caption changed through item() shows in every
// window. MAllInfo is the ninth entry of MWindow because MCont's two children sit in its own
// submenu.
TEST_F(MenuTest, twoRequestsGiveOneBarSharedByEveryWindow)
{
    EXPECT_EQ(Menu::instance(), m);
    QWidget a, b;
    QMenuBar *barA = m->createMenuBar(&a);
    QMenuBar *barB = m->createMenuBar(&b);
    // Five actions, one for each top-level row of the table: UntitledMenu17, EditMenu, MSyosiki,
    // MNikki and MWindow.
    ASSERT_EQ(barA->actions().size(), 5);
    EXPECT_EQ(barA->actions(), barB->actions());
    m->item(u"MAllInfo")->setText(u"日記について..."_s);
    EXPECT_EQ(barB->actions().last()->menu()->actions().at(8)->text(), u"日記について..."_s);
}

TEST_F(MenuTest, itemsAreFoundByNameAndIndex)
{
    EXPECT_EQ(m->item(u"MSize", 1)->text(), u"  8"_s);
    EXPECT_EQ(m->item(u"MSize", 0)->text(), u"その他..."_s);
    EXPECT_EQ(m->item(u"MGoTuki")->text(), u"年月指定..."_s);
    // item() returns null for a name missing from the table, for an index past the array (MSize
    // ends at 12), and for an index given to a plain item such as MClose.
    EXPECT_EQ(m->item(u"UntitledMenu21"), nullptr);
    EXPECT_EQ(m->item(u"MSize", 13), nullptr);
    EXPECT_EQ(m->item(u"MClose", 0), nullptr);
    // "その他..." stands last in its menu, after the separator, though its index is 0.
    const QList<QAction *> sizes = m->submenu(u"MFontSize")->actions();
    // The 14 actions are MSize 1 to 12, the separator at position 12, and element 0 last at
    // position 13.
    ASSERT_EQ(sizes.size(), 14);
    EXPECT_TRUE(sizes.at(12)->isSeparator());
    EXPECT_EQ(sizes.last(), m->item(u"MSize", 0));
    // These four arrays start with a single blank element 0 that later code fills or clones.
    for (auto name : {u"FontFontName", u"MLoadCSet", u"MGoM", u"MMokuTuki"}) {
        ASSERT_EQ(m->elements(name).size(), 1);
        EXPECT_TRUE(m->item(name, 0)->text().isEmpty());
    }
}

TEST_F(MenuTest, theRepeatedKeyReachesOnlyTheFirstItem)
{
    EXPECT_EQ(m->item(u"MDateP")->shortcut(), QKeySequence(u"Ctrl+Shift+D"_s));
    EXPECT_TRUE(m->item(u"MGoWhen")->shortcut().isEmpty());
    // "Cmd+shift[" from the table ends up as a working Ctrl+Shift+[ key.
    EXPECT_EQ(m->item(u"MGoPrevShiori")->shortcut(), QKeySequence(u"Ctrl+Shift+["_s));
}

// Clones go after the array's last element and take the next index, so four clones of MGoM get 1
// to 4. They have no caption, no key and no auto-enabling of their own.
TEST_F(MenuTest, clonesTakeTheNextIndexAndStandAfterTheLastElement)
{
    QMenu *months = m->submenu(u"MGoTuki");
    QList<QAction *> made;
    for (int i = 0; i < 4; ++i)
        made.append(m->installClone(u"MGoM"));
    EXPECT_EQ(m->indexOf(made.at(3)), 4);
    EXPECT_TRUE(made.at(0)->text().isEmpty());
    EXPECT_TRUE(made.at(0)->shortcut().isEmpty());
    EXPECT_FALSE(m->autoEnable(made.at(0)));
    for (QAction *a : made)
        EXPECT_TRUE(m->closeItem(a));
    // The indices of closed clones are not kept: after all four are closed, the next two clones
    // get 1 and 2 again and stand right after element 0.
    QAction *first = m->installClone(u"MGoM");
    QAction *second = m->installClone(u"MGoM");
    EXPECT_EQ(m->indexOf(first), 1);
    EXPECT_EQ(m->indexOf(second), 2);
    EXPECT_EQ(months->actions(), (QList<QAction *>{m->item(u"MGoM", 0), first, second}));
    EXPECT_EQ(m->item(u"MGoM", 2), second);
    // Element 0 and fixed items never leave the tree; fixed arrays take no clones.
    EXPECT_FALSE(m->closeItem(m->item(u"MGoM", 0)));
    EXPECT_FALSE(m->closeItem(m->item(u"MClose")));
    // MSize comes from the table as a fixed array, so installClone refuses it and returns null.
    EXPECT_EQ(m->installClone(u"MSize"), nullptr);
}

TEST_F(MenuTest, aClonePutInTheColourSetMenuStaysInsideIt)
{
    // MLoadCSet element 0 is last in MColorSet, and its clone must land inside that submenu rather
    // than after it in the bar.
    QAction *set = m->installClone(u"MLoadCSet");
    EXPECT_EQ(m->submenu(u"MColorSet")->actions().last(), set);
}

// Records which handler ran, in order.
struct Trail
{
    QStringList calls;
    // Returns a handler that logs "who:index" and returns the given result. A true result ends the
    // command and a false one lets the application's handler run next. The lambda captures this,
    // so the Trail must outlive every table holding its handlers.
    MenuHandler record(const QString &who, bool result)
    {
        return [this, who, result](int index) {
            calls.append(who + u':' + QString::number(index));
            return result;
        };
    }
};

TEST_F(MenuTest, theFrontWindowsHandlerRunsBeforeTheApplications)
{
    Trail trail;
    MenuHandlerTable appTable;
    appTable.add(u"MYCalendar"_s, trail.record(u"app"_s, false));
    appTable.add(u"EditCut"_s, trail.record(u"appCut"_s, false));
    // appHandlers() returns the application's table by reference, so assigning to it replaces the
    // table that dispatch falls back to.
    m->appHandlers() = appTable;

    QWidget calendar, diary, other;
    MenuHandlerTable calendarTable;
    calendarTable.add(u"MYCalendar"_s, trail.record(u"calendar"_s, true));
    m->registerWindow(&calendar, calendarTable);
    MenuHandlerTable diaryTable;
    diaryTable.add(u"msoroe"_s, trail.record(u"diaryAlign"_s, false));
    diaryTable.add(u"MInText"_s, trail.record(u"diaryImport"_s, false));
    m->registerWindow(&diary, diaryTable);
    MenuHandlerTable otherTable;
    otherTable.add(u"MYCalendar"_s, trail.record(u"other"_s, false));
    m->registerWindow(&other, otherTable);

    m->dispatch(m->item(u"MYCalendar"), &calendar); // the calendar's handler ends the command
    m->dispatch(m->item(u"MYCalendar"), &diary);    // the diary has none: the application's runs
    m->dispatch(m->item(u"MYCalendar"), &other);    // false: the application's follows
    m->dispatch(m->item(u"MSoroe", 2), &diary);     // names match without letter case
    m->dispatch(m->item(u"MinText"), &diary);
    m->dispatch(m->item(u"EditCut"), &diary);
    m->dispatch(m->item(u"MTikan"), &diary); // a separator is never chosen
    // Reading the expected list against the calls above: the calendar returns true, so "app" does
    // not follow. The diary has no MYCalendar entry, so only "app" runs. "other" returns false, so
    // "app" runs after it. "msoroe" and "MInText" match despite letter case, with MSoroe passing
    // its index 2, and plain items pass -1. MTikan adds nothing.
    EXPECT_EQ(trail.calls, (QStringList{u"calendar:-1"_s, u"app:-1"_s, u"other:-1"_s, u"app:-1"_s,
                                        u"diaryAlign:2"_s, u"diaryImport:-1"_s, u"appCut:-1"_s}));
}

TEST_F(MenuTest, aChosenCloneReachesItsArraysHandlerWithItsIndex)
{
    QWidget diary;
    int got = -2;
    QString caption;
    MenuHandlerTable table;
    // A single entry under the array's name serves every element. The index passed in tells them
    // apart, and it is the index item() takes, so the handler can find the chosen element again.
    table.add(u"MGoM"_s, [&](int index) {
        got = index;
        caption = m->item(u"MGoM", index)->text();
        return false;
    });
    m->registerWindow(&diary, table);
    for (int i = 1; i <= 3; ++i)
        m->installClone(u"MGoM")->setText(u"2005/"_s + QString::number(i));
    m->dispatch(m->item(u"MGoM", 3), &diary);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(caption, u"2005/3"_s);
}

TEST_F(MenuTest, aHandlerMayCloseTheElementItWasChosenThrough)
{
    QWidget diary;
    MenuHandlerTable table;
    // Closing the element from inside its own handler must not leave dispatch working on a removed
    // action.
    table.add(u"MGoM"_s, [&](int index) { return m->closeItem(m->item(u"MGoM", index)); });
    m->registerWindow(&diary, table);
    QAction *clone = m->installClone(u"MGoM");
    m->dispatch(clone, &diary);
    EXPECT_EQ(m->elements(u"MGoM").size(), 1);
    // Processes any deletions deferred while the item was closed, so the action is destroyed
    // before TearDown deletes the menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MenuTest, aClosedWindowTakesItsTableWithIt)
{
    int runs = 0;
    auto *w = new QWidget;
    MenuHandlerTable table;
    table.add(u"MKirikae"_s, [&](int) { ++runs; return false; });
    m->registerWindow(w, table);
    QWidget replacement;
    delete w;
    // Deleting the widget removes its table from the Menu, so no handler is left behind with a
    // dangling window pointer.
    EXPECT_EQ(m->handlersOf(w), nullptr);
    // The replacement window has no table, and the deleted window's handler must not be reached
    // through it.
    m->dispatch(m->item(u"MKirikae"), &replacement);
    EXPECT_EQ(runs, 0);
}

TEST_F(MenuTest, theEnablingPassStartsFromNothingAndAppliesTheFrontRule)
{
    App application;
    application.MCount = 2;
    QWidget diary, statistics;
    MenuHandlerTable diaryTable;
    diaryTable.add(u"msoroe"_s, [](int) { return false; });
    diaryTable.add(u"MSize"_s, [](int) { return false; });
    // The third argument is a rule run on each pass that may switch items on by name. Here it
    // turns on MKirikae, which has no handler.
    m->registerWindow(&diary, diaryTable, [](EnabledItems &e) { e.enable(u"MKirikae"); });
    m->registerWindow(&statistics, MenuWindowKind::Statistics);
    m->installClone(u"MGoM");

    m->updateEnabled(&diary);
    EXPECT_TRUE(m->item(u"MKirikae")->isEnabled());
    // Auto-enabled items come on through a handler of their name.
    EXPECT_TRUE(m->item(u"MSoroe", 1)->isEnabled());
    EXPECT_TRUE(m->item(u"MSize", 6)->isEnabled());
    // MSize 6 and 7 both have the diary's MSize handler, but only 6 is marked auto-enable in the
    // table, so 7 stays off.
    EXPECT_FALSE(m->item(u"MSize", 7)->isEnabled());
    EXPECT_TRUE(m->item(u"MGoM", 1)->isEnabled());
    EXPECT_TRUE(m->item(u"FileQuit")->isEnabled());
    EXPECT_FALSE(m->item(u"MTikan")->isEnabled());
    // A submenu title follows its items.
    EXPECT_TRUE(m->item(u"MFontSize")->isEnabled());
    EXPECT_TRUE(m->item(u"MGoTuki")->isEnabled());

    // A second pass for another window does not keep the first pass's results. MKirikae and the
    // MSoroe items, on for the diary, go off for the statistics window, and so does MFontStyle's
    // title once none of its items is on.
    m->updateEnabled(&statistics);
    EXPECT_FALSE(m->item(u"MKirikae")->isEnabled());
    EXPECT_FALSE(m->item(u"MSoroe", 1)->isEnabled());
    EXPECT_FALSE(m->item(u"MFontStyle")->isEnabled());
    EXPECT_TRUE(m->item(u"MGoM", 0)->isEnabled());
    EXPECT_TRUE(m->item(u"aboutDiary")->isEnabled());
    // The menus of the bar themselves stay usable.
    EXPECT_TRUE(m->submenu(u"EditMenu")->menuAction()->isEnabled());
}

TEST_F(MenuTest, theFocusedFieldOfTheFrontWindowKeepsItsEditingItems)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *body = new QPlainTextEdit(&window);
    MenuHandlerTable table;
    table.add(u"EditUndo"_s, [](int) { return false; });
    m->registerWindow(&window, table);
    // claimEditing marks the body as the diary's own text, whose editing items go through the
    // window's handlers. The line edit gets the standard behaviour instead.
    Menu::claimEditing(body);

    field->setText(u"abc"_s);
    field->setSelection(0, 2);
    field->setFocus();
    m->updateEnabled(&window);
    EXPECT_TRUE(m->item(u"EditCopy")->isEnabled());
    EXPECT_TRUE(m->item(u"EditCut")->isEnabled());
    // The standard behaviour acts on that field.
    m->dispatch(m->item(u"EditClear"), &window);
    // Clearing the selection "ab" of "abc" leaves "c", so EditClear acted on the focused field and
    // not on the body.
    EXPECT_EQ(field->text(), u"c"_s);

    // The diary's own undo is there whatever the field's own history.
    body->setFocus();
    m->updateEnabled(&window);
    EXPECT_TRUE(m->item(u"EditUndo")->isEnabled());
    // The body has no selection, so Copy goes off once it takes the focus.
    EXPECT_FALSE(m->item(u"EditCopy")->isEnabled());
    body->setReadOnly(true);
    m->updateEnabled(&window);
    // A read-only body turns EditUndo off even though the window still has a handler for it.
    EXPECT_FALSE(m->item(u"EditUndo")->isEnabled());
}

TEST_F(MenuTest, theFieldLeavesTheMenuKeysToTheMenu)
{
    QWidget window;
    m->createMenuBar(&window);
    auto *body = new QPlainTextEdit(&window);
    window.show();
    body->setFocus();
    body->insertPlainText(u"ab"_s);

    // Before a key is matched the field is asked whether it wants it; a
    // key of a menu item it may not keep, and the rules have run by then.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    // The event starts accepted, so an unaccepted result shows the field gave Ctrl+Z, EditUndo's
    // key, back to the menu.
    override.accept();
    QApplication::sendEvent(body, &override);
    EXPECT_FALSE(override.isAccepted());

    // A menu key that reaches the field (its item was disabled) does nothing.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(body, &undo);
    // The "ab" typed earlier stays, so the key did not reach the field's own undo.
    EXPECT_EQ(body->toPlainText(), u"ab"_s);
    // Ctrl+Shift with the brace key is the chord of MGoPrevShiori, "Cmd+shift[" in the table, and
    // it must not insert a character either.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(body, &shifted);
    EXPECT_EQ(body->toPlainText(), u"ab"_s);

    // Keys of no item stay the field's: Ctrl+Shift+D is an item, Ctrl+D is not.
    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_D, Qt::ControlModifier);
    other.ignore();
    QApplication::sendEvent(body, &other);
    QKeyEvent wordLeft(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    QApplication::sendEvent(body, &wordLeft);
    // Ctrl+Left still moves the cursor to the start of "ab", showing that keys no item uses keep
    // their usual meaning in the field.
    EXPECT_EQ(body->textCursor().position(), 0);
}

TEST_F(MenuTest, aKeyActsUnderTheRulesOfTheMomentItWasPressed)
{
    QWidget window;
    m->createMenuBar(&window);
    auto *body = new QPlainTextEdit(&window);
    bool allowed = false;
    int turns = 0;
    MenuHandlerTable table;
    table.add(u"MGoNextDay"_s, [&turns](int) {
        ++turns;
        return true;
    });
    m->registerWindow(&window, table, [&allowed](EnabledItems &e) {
        if (allowed)
            e.enable(u"MGoNextDay");
    });
    window.show();
    window.activateWindow();
    // Key clicks reach the menu's shortcuts only while the window is active, so the test waits for
    // activation before sending any.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    body->setFocus();

    // No menu opens between the keys: each key brings its own item up to
    // date, both ways.
    QTest::keyClick(body, Qt::Key_BracketRight, Qt::ControlModifier);
    // With the rule not yet allowing MGoNextDay, Ctrl+] finds the item off and the handler does
    // not run.
    EXPECT_EQ(turns, 0);
    allowed = true;
    QTest::keyClick(body, Qt::Key_BracketRight, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(turns, 2);
    allowed = false;
    QTest::keyClick(body, Qt::Key_BracketRight, Qt::ControlModifier);
    // Two runs while allowed, then none once allowed turns false again, so each key checks the
    // rule as it stands at that moment.
    EXPECT_EQ(turns, 2);
    // No key was typed into the body: each one was either taken by the item or dropped.
    EXPECT_TRUE(body->toPlainText().isEmpty());

    // A menu opening still brings every item up to date.
    allowed = true;
    m->updateEnabled(&window);
    EXPECT_TRUE(m->item(u"MGoNextDay")->isEnabled());
    // MGoPreVDay has neither a handler nor the rule's enabling, so a full pass leaves it off.
    EXPECT_FALSE(m->item(u"MGoPreVDay")->isEnabled());
}

TEST_F(MenuTest, choosingACheckedItemLeavesTheCheckToTheCommand)
{
    QWidget diary;
    MenuHandlerTable table;
    table.add(u"MSize"_s, [](int) { return false; });
    m->registerWindow(&diary, table);
    QAction *other = m->item(u"MSize", 0);
    m->setChecked(other, true);
    other->setEnabled(true);
    // trigger() on a checked action would normally flip its mark. The menu must leave the mark as
    // it was, so only the command sets it.
    other->trigger();
    EXPECT_TRUE(other->isChecked());
}

TEST_F(MenuTest, styleBitsAddAndClearAndShowThroughTheFont)
{
    QAction *bold = m->item(u"MStyle", 0);
    // Bit 1 shows as a bold font on the action, and it stays bold while bit 8 is also set.
    m->setStyleBits(bold, 1 | 8);
    EXPECT_TRUE(bold->font().bold());
    // setStyleBits replaces the whole value, so 32 removes the bold and shows as a condensed
    // stretch instead.
    m->setStyleBits(bold, 32);
    EXPECT_FALSE(bold->font().bold());
    EXPECT_EQ(bold->font().stretch(), int(QFont::Condensed));
    EXPECT_EQ(m->menuById(1), m->submenu(u"UntitledMenu17"));
    EXPECT_EQ(m->menuById(9), m->submenu(u"MColorSet"));
    // These ids agree with counting the menus that have children in table order: UntitledMenu17 is
    // first, MColorSet ninth, and 16 lies past the fifteen such menus.
    EXPECT_EQ(m->menuById(16), nullptr);
}

} // namespace
