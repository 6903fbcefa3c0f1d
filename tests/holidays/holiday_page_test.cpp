/*
 * Drives HolidayPage and its add dialog AddShukuYobi with synthetic mouse and key events.
 * ShukuYomi fills the tree widget and the equinox controls from the rules and the HSS option, and
 * edits stay inside the page until ShukuKaki. ShukuKaki commits them to the global holidayRules(),
 * to app.HSS and to the PHData file in the data folder. The add dialog is reached through the
 * static AddShukuYobi::current(), and confirming it inserts a row into the page's list in calendar
 * order. The fixture resets the global rules and pins today's date around each test, so results do
 * not depend on the previous test or on the real clock.
 */
#include "app/app.h"
#include "app/controls.h"
#include "holidays/add_holiday_dialog.h"
#include "holidays/holiday_page.h"
#include "holidays/holidays_in_force.h"
#include "holidays/little_arrows.h"
#include "platform/atomic_file.h"
#include "platform/beep.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Sends only a left-button press, synchronously, with no release. In these tests a press alone
// triggers the buttons and arrows.
void pressAt(QWidget *target, const QPointF &at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void press(QWidget *target)
{
    // Presses at the widget's centre.
    pressAt(target, QPointF(target->width() / 2.0, target->height() / 2.0));
}

void moveTo(QWidget *target, const QPointF &at)
{
    QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Return and Enter carry a text so that handlers reading the event text see one; other keys carry
// none.
void key(QWidget *target, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier,
                    code == Qt::Key_Return ? u"\r"_s : (code == Qt::Key_Enter ? u"\x03"_s : QString()));
    QApplication::sendEvent(target, &event);
}

// Reads the eight shown columns of a top-level item; columns 8 and 9 are hidden.
QStringList shownCells(const QTreeWidget *list, int row)
{
    QStringList cells;
    for (int c = 0; c < 8; ++c)
        cells << list->topLevelItem(row)->text(c);
    return cells;
}

// Gives an empty array for a file that cannot be opened as well as for an empty one. Tests that
// must tell the two apart also call QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HolidayPageTest : public ::testing::Test
{
protected:
    // The global rules and the option are set before the page is built, since the page is created
    // inside SetUp. Today is pinned to 10 May 2026.
    void SetUp() override
    {
        holidayRules() = HolidayRules();
        app.HSS = u"0119502039"_s;
        Clock::pinToday(Date::fromYmd(2026, 5, 10));
        window.resize(402, 337);
        // The page is a child of window, so window deletes it unless a test deletes it first.
        page = new HolidayPage(&window);
        window.show();
    }
    // The add dialog is global through current() and is deleted later, so it must be closed and
    // its deferred deletion run before the next test opens another one.
    void TearDown() override
    {
        AddShukuYobi::Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        holidayRules() = HolidayRules();
        Clock::unpin();
    }
    QString dataFolder() { return app.GetDataFolder(); }
    QString rulesPath() { return QDir(dataFolder()).filePath(u"PHData"_s); }

    // The add-holiday dialog as the page opened it.
    AddShukuYobi *openAdd(bool weekdayRule)
    {
        press(weekdayRule ? page->syuTuikaBtn : page->hiTuikaBtn);
        AddShukuYobi *dialog = AddShukuYobi::current();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Hover, then click, as the pointer does.
    static void clickButton(AddShukuYobi *dialog, QWidget *button)
    {
        // The dialog itself hit-tests the click and uses the hover state set by a move, so the
        // move must come first and both events go to the dialog at the button's centre.
        const QPointF centre = QRectF(button->geometry()).center();
        moveTo(dialog, centre);
        pressAt(dialog, centre);
    }

    // Members are built in declaration order, so the temporary home exists before app and is
    // destroyed after it.
    TempHome home;
    App app;
    QWidget window;
    HolidayPage *page = nullptr;
};

TEST_F(HolidayPageTest, controlsStandWhereTheSettingsWindowPutsThem)
{
    // Child geometries are translated by kGeometry's top-left corner to compare them in
    // settings-window coordinates.
    const QPoint origin = HolidayPage::kGeometry.topLeft();
    EXPECT_EQ(page->geometry(), QRect(10, 24, 383, 266));
    EXPECT_EQ(page->ShukuHi->geometry().translated(origin), QRect(33, 53, 276, 153));
    // The check box is as wide as its whole caption needs, and at least as
    // the layout made it.
    const QRect shunju = page->ShunjuCheck->geometry().translated(origin);
    EXPECT_EQ(shunju.topLeft(), QPoint(46, 240));
    EXPECT_EQ(shunju.height(), 21);
    EXPECT_GE(shunju.width(), std::max(109, page->ShunjuCheck->sizeHint().width()));
    EXPECT_EQ(page->SSYUpDown->geometry().translated(origin), QRect(276, 238, 13, 23));
    EXPECT_EQ(page->SSShuryoEF->geometry().translated(origin), QRect(227, 243, 37, 13));
    EXPECT_EQ(page->hiTuikaBtn->text(), u"日追加"_s);
    EXPECT_EQ(page->syuTuikaBtn->text(), u"週追加"_s);
    EXPECT_EQ(page->sakujoBtn->text(), u"削除"_s);
    EXPECT_EQ(page->Delete->fill(), QColor(0xFF, 0xCC, 0xCC));
    const int widths[] = {22, 20, 26, 26, 88, 34, 10, 34};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(page->ShukuHi->columnWidth(c), widths[c]) << c;
    EXPECT_TRUE(page->ShukuHi->isColumnHidden(8));
    EXPECT_TRUE(page->ShukuHi->isColumnHidden(9));
    // The first year is the one the arrows step.
    EXPECT_TRUE(page->StDotchi);
    EXPECT_EQ(page->TanRect2->borderWidth(), 2);
    EXPECT_EQ(page->TanRect3->borderWidth(), 1);
}

TEST_F(HolidayPageTest, fillingShowsTheRulesInCalendarOrder)
{
    page->ShukuYomi();
    // Row 2 is the weekday rule for 成人の日, shown with its ordinal and weekday words in place of the
    // day cells.
    ASSERT_EQ(page->ShukuHi->topLevelItemCount(), 20);
    EXPECT_EQ(shownCells(page->ShukuHi, 0), (QStringList{u"  1"_s, u"  月"_s, u"    1"_s, u"  日"_s,
                                                         u"元日"_s, u"1980"_s, u"-"_s, u"2039"_s}));
    EXPECT_EQ(shownCells(page->ShukuHi, 2), (QStringList{u"  1"_s, u"  月"_s, u"第二"_s, u"月曜"_s,
                                                         u"成人の日"_s, u"2000"_s, u"-"_s, u"2039"_s}));
    EXPECT_EQ(page->ShukuHi->topLevelItem(19)->text(4), u"天皇誕生日"_s);
    EXPECT_EQ(page->ShukuHi->topLevelItem(0)->textAlignment(4) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(page->selectedRow(), -1);
}

TEST_F(HolidayPageTest, equinoxControlsFollowTheOption)
{
    const struct
    {
        const char16_t *hss;
        bool ticked;
        const char16_t *first, *last;
    } cases[] = {
        {u"0119502039", true, u"1950", u"2039"},
        {u"0019802000", false, u"1980", u"2000"},
        {u"", true, u"1950", u"2039"},
    };
    for (const auto &c : cases) {
        // With ticking on, the arrows are enabled; an empty option falls back to on with
        // 1950–2039.
        page->ShukuYomi(HolidayRules(), QString::fromUtf16(c.hss));
        EXPECT_EQ(page->ShunjuCheck->isChecked(), c.ticked);
        EXPECT_EQ(page->SSYUpDown->isEnabled(), c.ticked);
        EXPECT_EQ(page->SSkaisiEF->text(), QString::fromUtf16(c.first));
        EXPECT_EQ(page->SSShuryoEF->text(), QString::fromUtf16(c.last));
    }
    // Clicking the box unticks it, which disables the arrows at once.
    page->ShunjuCheck->click();
    EXPECT_FALSE(page->SSYUpDown->isEnabled());
}

TEST_F(HolidayPageTest, yearArrowsStepTheSelectedYearWithinItsBounds)
{
    page->ShukuYomi(HolidayRules(), u"0120002000"_s);
    // On the 13×23 arrow control, y 4 lies in the upper half and steps up, and y 19 lies in the
    // lower half and steps down.
    const QPointF upper(6, 4), lower(6, 19);
    pressAt(page->SSYUpDown, upper); // first == last: stays
    EXPECT_EQ(page->SSkaisiEF->text(), u"2000"_s);
    pressAt(page->SSYUpDown, lower);
    EXPECT_EQ(page->SSkaisiEF->text(), u"1999"_s);

    // Pressing the last-year field moves the selection to it and swaps the frame widths.
    press(page->SSShuryoEF);
    EXPECT_FALSE(page->StDotchi);
    EXPECT_EQ(page->TanRect2->borderWidth(), 1);
    EXPECT_EQ(page->TanRect3->borderWidth(), 2);
    pressAt(page->SSYUpDown, upper);
    EXPECT_EQ(page->SSShuryoEF->text(), u"2001"_s);

    // Switched off, the arrows do nothing.
    page->ShunjuCheck->setChecked(false);
    pressAt(page->SSYUpDown, upper);
    EXPECT_EQ(page->SSShuryoEF->text(), u"2001"_s);
}

TEST_F(HolidayPageTest, deleteRemovesTheSelectedRow_andTheButtonShowsWhetherOneIsSelected)
{
    page->ShukuYomi();
    // The fixture selects nothing, so the delete press must be ignored.
    press(page->sakujoBtn); // nothing selected: nothing happens
    EXPECT_EQ(page->ShukuHi->topLevelItemCount(), 20);

    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(1));
    // A selected row turns the delete face full red, and it returns to pale once the selection
    // goes.
    EXPECT_EQ(page->Delete->fill(), QColor::fromHsvF(0, 1, 1));
    EXPECT_EQ(page->Delete->borderTopLeft(), QColor::fromHsvF(0, 0.7f, 1));
    press(page->sakujoBtn);
    ASSERT_EQ(page->rows().size(), 19);
    // Row 1 was the 15 January fixed-date rule, so the weekday 成人の日 rule moves up into its place.
    EXPECT_EQ(page->rows().at(1)[ShukuHiRow::DayOrOrdinal], u"第二"_s); // 15 January went
    EXPECT_EQ(page->Delete->fill(), QColor::fromHsvF(0, 0.2f, 1));

    // Losing the focus clears the selection.
    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(page->ShukuHi, &out);
    EXPECT_EQ(page->selectedRow(), -1);
    EXPECT_EQ(page->Delete->fill(), QColor::fromHsvF(0, 0.2f, 1));
}

TEST_F(HolidayPageTest, commit_writesTheTablesTheRulesFileAndTheOption)
{
    // An empty option is committed as the full default string.
    app.HSS.clear();
    page->ShukuYomi();
    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
    press(page->sakujoBtn);
    ASSERT_TRUE(page->ShukuKaki());
    EXPECT_EQ(holidayRules().PHDSet.size(), 15);
    EXPECT_EQ(holidayRules().PHDSet.at(5), (PHDRule{5, 3, u"憲法記念日"_s, 1980, 2039}));
    EXPECT_EQ(app.HSS, u"0119502039"_s);
    // The file is the 526-byte built-in image minus the 17-byte New Year record.
    EXPECT_EQ(readFile(rulesPath()).size(), 526 - 17);
    // With 元日 deleted, 1 January 2020 is no longer a holiday.
    EXPECT_EQ(PHCheck(Date::fromYmd(2020, 1, 1)), QString());
}

TEST_F(HolidayPageTest, commitOfAnEmptyList_leavesNoRulesAndAnEmptyFile)
{
    page->ShukuYomi();
    page->ShunjuCheck->setChecked(false);
    // Deleting row 0 until none remain empties the list.
    while (!page->rows().isEmpty()) {
        page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
        press(page->sakujoBtn);
    }
    ASSERT_TRUE(page->ShukuKaki());
    EXPECT_TRUE(holidayRules().PHDSet.isEmpty());
    EXPECT_TRUE(holidayRules().PHWSet.isEmpty());
    // The file must exist and be empty. An empty file loads as no rules, while a missing one
    // leaves the rules in force.
    EXPECT_TRUE(QFile::exists(rulesPath()));
    EXPECT_EQ(readFile(rulesPath()), QByteArray());
    EXPECT_EQ(app.HSS, u"0019502039"_s);
}

TEST_F(HolidayPageTest, untouchedCommit_leavesAnUnreadableRulesFileAlone)
{
    // These bytes are ones SyukuYomi reports as Damaged.
    const QByteArray damaged = QByteArray::fromHex("000300010203");
    {
        QFile file(rulesPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    ASSERT_EQ(SyukuYomi(dataFolder()), RulesFileOutcome::Damaged);
    page->ShukuYomi();
    page->ShunjuCheck->setChecked(false);
    // An unchanged list does not rewrite the file, so the damaged bytes survive. The option is
    // still written, and the built-in rules stay in force.
    ASSERT_TRUE(page->ShukuKaki());
    EXPECT_EQ(readFile(rulesPath()), damaged);
    EXPECT_EQ(app.HSS, u"0019502039"_s);
    EXPECT_EQ(holidayRules(), HolidayRules());
}

TEST_F(HolidayPageTest, commitThatCannotWrite_saysSo)
{
    page->ShukuYomi();
    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
    press(page->sakujoBtn);
    HolidayRules rules;
    QString hss, error;
    // Writing into a missing folder fails with a message, but the passed tables have already been
    // filled with the 15 remaining fixed-date rules.
    EXPECT_FALSE(page->ShukuKaki(rules, hss, QDir(dataFolder()).filePath(u"gone"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rules.PHDSet.size(), 15);
}

TEST_F(HolidayPageTest, rulesAnOkCouldNotWrite_areWrittenByTheNextOkEvenWhenTheListIsUntouched)
{
    page->ShukuYomi();
    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
    press(page->sakujoBtn);
    {
        // The disk is full when OK is pressed.
        AtomicFile::SystemCallsGuard full;
        AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        QString error;
        ASSERT_FALSE(page->ShukuKaki(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The failed write left no file behind, yet the rules were still put in force.
    EXPECT_FALSE(QFile::exists(rulesPath()));
    EXPECT_EQ(holidayRules().PHDSet.size(), 15) << "the rules are in force for this run";

    // Room again: the settings window opens afresh and OK is pressed
    // without a change. The rules must reach the file now, or the next
    // start brings the deleted holiday back.
    page->ShukuYomi();
    // The earlier failure makes this untouched commit write the file.
    ASSERT_TRUE(page->ShukuKaki());
    EXPECT_EQ(readFile(rulesPath()).size(), 526 - 17);

    // Once written, an untouched OK leaves the file alone again.
    QFile::remove(rulesPath());
    page->ShukuYomi();
    ASSERT_TRUE(page->ShukuKaki());
    EXPECT_FALSE(QFile::exists(rulesPath()));
}

TEST_F(HolidayPageTest, editsWithoutCommit_changeNothingInForce)
{
    page->ShukuYomi();
    page->ShukuHi->setCurrentItem(page->ShukuHi->topLevelItem(0));
    press(page->sakujoBtn);
    page->ShunjuCheck->setChecked(false);
    // Deleting the page without ShukuKaki must leave the global rules, the option and the file as
    // they were.
    delete page;
    page = nullptr;
    EXPECT_EQ(holidayRules(), HolidayRules());
    EXPECT_EQ(app.HSS, u"0119502039"_s);
    EXPECT_FALSE(QFile::exists(rulesPath()));
}

TEST_F(HolidayPageTest, addDialog_opensFreshForEachKindOfRule)
{
    AddShukuYobi *dialog = openAdd(false);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Add..."_s);
    EXPECT_EQ(dialog->size(), QSize(296, 148));
    EXPECT_EQ(dialog->dd->text(), u"日"_s);
    EXPECT_FALSE(dialog->Shu);
    const QStringList fields = {dialog->SNyu[0]->text(), dialog->SNyu[1]->text(), dialog->SNyu[2]->text(),
                                dialog->SNyu[3]->text()};
    // The date dialog opens with month "  5", day 1 and the full 1950–2039 range, and the month
    // field selected.
    EXPECT_EQ(fields, (QStringList{u"  5"_s, u"1"_s, u"1950"_s, u"2039"_s}));
    EXPECT_EQ(dialog->SelField, 0);
    EXPECT_EQ(dialog->BackRectangle[0]->borderWidth(), 2);
    EXPECT_EQ(dialog->BackRectangle[1]->borderWidth(), 1);
    EXPECT_EQ(dialog->SSOKButton->fill(), QColor::fromHsvF(0.066f, 0.2f, 1));
    EXPECT_EQ(dialog->SNyu[3]->geometry(), QRect(202, 23, 36, 18));
    EXPECT_EQ(dialog->nani->geometry(), QRect(22, 68, 248, 18));

    // Typing a name here checks that the next dialog is a new one: opening the weekday dialog
    // replaces this one, and its name starts empty.
    dialog->nani->setText(u"途中"_s);
    AddShukuYobi *weekday = openAdd(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(AddShukuYobi::current(), weekday);
    EXPECT_EQ(weekday->dd->text(), u"曜日"_s);
    EXPECT_EQ(weekday->SNyu[1]->text(), u"第一日"_s);
    EXPECT_TRUE(weekday->Shu);
    EXPECT_TRUE(weekday->nani->text().isEmpty());
}

// QTest goes through the window so that the arrows' repeat timer runs. One down signal is sent at
// the press, more follow while the button is held, and none arrive within kRepeatDelay plus 200 ms
// after release.
TEST_F(HolidayPageTest, addDialog_arrowHeldDown_repeatsUntilReleased)
{
    AddShukuYobi *dialog = openAdd(false);
    ASSERT_TRUE(dialog);
    int downs = 0, ups = 0;
    QObject::connect(dialog->UpAndDown, &LittleArrows::down, dialog, [&downs] { ++downs; });
    QObject::connect(dialog->UpAndDown, &LittleArrows::up, dialog, [&ups] { ++ups; });
    const QRect arrows = dialog->UpAndDown->geometry();
    // Three pixels above the bottom edge lies in the lower arrow, which signals down.
    const QPoint lowerHalf(arrows.center().x(), arrows.bottom() - 3);
    QTest::mousePress(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, lowerHalf);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(QTest::qWaitFor([&downs] { return downs >= 4; }, 10000));
    QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, lowerHalf);
    const int held = downs;
    QTest::qWait(LittleArrows::kRepeatDelay + 200);
    EXPECT_EQ(downs, held);
    EXPECT_EQ(ups, 0);
}

TEST_F(HolidayPageTest, addDialog_escapeCancels)
{
    page->ShukuYomi();
    const int rows = page->ShukuHi->topLevelItemCount();
    AddShukuYobi *dialog = openAdd(false);
    ASSERT_TRUE(dialog);
    dialog->nani->setFocus();
    QTest::keyClicks(dialog->nani, u"Anniversary"_s);
    // Escape closes the dialog and adds no row.
    QTest::keyClick(dialog->nani, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AddShukuYobi::current(), nullptr);
    EXPECT_EQ(page->ShukuHi->topLevelItemCount(), rows);
}

TEST_F(HolidayPageTest, helpTextsOfTheButtonFacesShow)
{
    // The left edge of the delete button's face, beside its caption.
    const QPoint onFace = QPoint(320, 190) - HolidayPage::kGeometry.topLeft();
    QHelpEvent help(QEvent::ToolTip, onFace, page->mapToGlobal(onFace));
    QApplication::sendEvent(page, &help);
    EXPECT_EQ(QToolTip::text(), u"選択されている祝日を削除します。"_s);

    AddShukuYobi *dialog = openAdd(false);
    const QPoint onOk = dialog->SSOKButton->geometry().center();
    QHelpEvent okHelp(QEvent::ToolTip, onOk, dialog->mapToGlobal(onOk));
    QApplication::sendEvent(dialog, &okHelp);
    EXPECT_EQ(QToolTip::text(), u"追加します。"_s);
}

TEST_F(HolidayPageTest, addDialog_takesTheWindowBackgroundWhenActivated)
{
    AddShukuYobi *dialog = openAdd(false);
    // The dialog starts with a fixed window colour and takes app.TBC only when it is activated.
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(0xFF, 0xF4, 0xBF));
    app.TBC = HsvColor{0.5, 0.25, 0.75};
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog, &activate);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), toQColor(app.TBC));
}

TEST_F(HolidayPageTest, addDialog_fixedDateRuleJoinsTheListInItsPlace)
{
    page->ShukuYomi();
    AddShukuYobi *dialog = openAdd(false);
    // The month field: the arrow pair steps it, the arrow keys do not.
    key(dialog, Qt::Key_Down);
    EXPECT_EQ(dialog->SNyu[0]->text(), u"  5"_s);
    pressAt(dialog->UpAndDown, QPointF(6, 19));
    EXPECT_EQ(dialog->SNyu[0]->text(), u"  6"_s);
    pressAt(dialog->UpAndDown, QPointF(6, 4));
    EXPECT_EQ(dialog->SNyu[0]->text(), u"  5"_s);
    // The day field: the keys step it, down making it larger.
    press(dialog->SNyu[1]);
    EXPECT_EQ(dialog->SelField, 1);
    EXPECT_EQ(dialog->BackRectangle[1]->borderWidth(), 2);
    EXPECT_EQ(dialog->BackRectangle[0]->borderWidth(), 1);
    // In the day field Down adds one and Up takes one away, so 1 becomes 2, then 3, then 2.
    key(dialog, Qt::Key_Down);
    key(dialog, Qt::Key_Down);
    key(dialog, Qt::Key_Up);
    EXPECT_EQ(dialog->SNyu[1]->text(), u"2"_s);

    dialog->nani->setText(u"私の日"_s);
    // A non-empty name makes the OK face vivid.
    EXPECT_EQ(dialog->SSOKButton->fill(), QColor::fromHsvF(0.083f, 0.9f, 1));
    clickButton(dialog, dialog->SSOKButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AddShukuYobi::current(), nullptr);
    ASSERT_EQ(page->ShukuHi->topLevelItemCount(), 21);
    // After the 29 April rules, before 3 May.
    EXPECT_EQ(shownCells(page->ShukuHi, 7), (QStringList{u"  5"_s, u"  月"_s, u"    2"_s, u"  日"_s,
                                                         u"私の日"_s, u"1950"_s, u"-"_s, u"2039"_s}));
    EXPECT_EQ(page->ShukuHi->topLevelItem(7)->text(8), u"1"_s);
    // Nothing is in force before the settings are confirmed.
    EXPECT_EQ(holidayRules(), HolidayRules());
}

TEST_F(HolidayPageTest, addDialog_weekdayRuleByReturnKey_isCommittedAsAWeekdayRule)
{
    // Starting from empty tables, the new weekday rule ends up as the only row.
    page->ShukuYomi(HolidayRules::empty(), u"0119502039"_s);
    AddShukuYobi *dialog = openAdd(true);
    dialog->nani->setFocus();
    press(dialog->SNyu[1]);
    // The day field is selected here, and each lower-arrow press steps the combined
    // ordinal-and-weekday word.
    for (int i = 0; i < 8; ++i) // 第一日 … 第二月
        pressAt(dialog->UpAndDown, QPointF(6, 19));
    EXPECT_EQ(dialog->SNyu[1]->text(), u"第二月"_s);
    key(dialog->nani, Qt::Key_Return); // empty name: nothing
    EXPECT_EQ(AddShukuYobi::current(), dialog);
    dialog->nani->setText(u"週の日"_s);
    key(dialog->nani, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AddShukuYobi::current(), nullptr);
    ASSERT_EQ(page->rows().size(), 1);
    // The dialog leaves the kind empty, yet the commit still files the rule under weekdays and
    // splits 第二月 into 第二 and 月曜.
    EXPECT_EQ(page->rows().at(0)[ShukuHiRow::Kind], QString());

    ASSERT_TRUE(page->ShukuKaki());
    ASSERT_EQ(holidayRules().PHWSet.size(), 1);
    EXPECT_EQ(holidayRules().PHWSet.at(0), (PHWRule{5, u"第二"_s, u"月曜"_s, u"週の日"_s, 1950, 2039}));
    // The first Monday of May 2026 is the 4th, so the 11th is the second Monday.
    EXPECT_EQ(PHCheck(Date::fromYmd(2026, 5, 11)), u"週の日"_s);
}

TEST_F(HolidayPageTest, addDialog_keysReachTheDialogWhileTheNameHasTheFocus)
{
    AddShukuYobi *dialog = openAdd(false);
    dialog->nani->setFocus();
    // The key goes to the name field but still steps the selected first-year field, from 1950 to
    // 1951.
    press(dialog->SNyu[2]);
    key(dialog->nani, Qt::Key_Down);
    EXPECT_EQ(dialog->SNyu[2]->text(), u"1951"_s);
}

TEST_F(HolidayPageTest, addDialog_refusesAnImpossibleDayWithABeep)
{
    page->ShukuYomi();
    AddShukuYobi *dialog = openAdd(false);
    pressAt(dialog->UpAndDown, QPointF(6, 4)); // April
    press(dialog->SNyu[1]);
    // Forty Down presses stop at 31 rather than wrapping.
    for (int i = 0; i < 40; ++i)
        key(dialog, Qt::Key_Down);
    EXPECT_EQ(dialog->SNyu[1]->text(), u"31"_s);
    dialog->nani->setText(u"無い日"_s);
    const int beeps = beepCount();
    // April has 30 days, so Return only beeps; the dialog stays open with the day kept and no row
    // added.
    key(dialog, Qt::Key_Return);
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(AddShukuYobi::current(), dialog);
    EXPECT_EQ(page->rows().size(), 20);
    EXPECT_EQ(dialog->SNyu[1]->text(), u"31"_s);
}

TEST_F(HolidayPageTest, addDialog_hoverCodesFollowThePointer)
{
    page->ShukuYomi();
    AddShukuYobi *dialog = openAdd(false);
    const QPointF ok = QRectF(dialog->SSOKButton->geometry()).center();
    moveTo(dialog, ok);
    // MousePosition 0 shows OK as pale, and a press there with an empty name adds nothing.
    EXPECT_EQ(dialog->MousePosition, 0); // OK is pale
    pressAt(dialog, ok);
    EXPECT_EQ(AddShukuYobi::current(), dialog);

    dialog->nani->setText(u"名前"_s);
    // The hover code is recomputed only on a pointer move, not when the name changes.
    EXPECT_EQ(dialog->MousePosition, 0); // the pointer has not moved yet
    moveTo(dialog, ok);
    EXPECT_EQ(dialog->MousePosition, 1);

    // The name cleared under a resting pointer: the click beeps and the
    // name field takes the focus.
    dialog->activateWindow();
    dialog->nani->clear();
    const int beeps = beepCount();
    pressAt(dialog, ok);
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(AddShukuYobi::current(), dialog);
    EXPECT_EQ(page->rows().size(), 20);

    moveTo(dialog, QPointF(5, 5));
    EXPECT_EQ(dialog->MousePosition, 0);
    clickButton(dialog, dialog->Cancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AddShukuYobi::current(), nullptr);
    EXPECT_EQ(page->rows().size(), 20);
}

TEST_F(HolidayPageTest, addDialog_nameTooLongForTheFile_isRefused)
{
    AddShukuYobi *dialog = openAdd(false);
    // Each 祝 takes three bytes in UTF-8, so 86 of them make 258 bytes, more than the one-byte name
    // length allows.
    dialog->nani->setText(QString(86, u'祝'));
    const int beeps = beepCount();
    key(dialog, Qt::Key_Return);
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(AddShukuYobi::current(), dialog);
    EXPECT_TRUE(page->rows().isEmpty());
}

} // namespace
