/*
 * Checks two menu commands run through Menu::dispatch after wireProgram. SetUp takes the Menu
 * singleton and TearDown deletes it, so each test starts with a fresh one. One test checks that
 * EditCut refreshes the paste caption from what the clipboard holds. The other checks which window
 * MClose closes.
 */
#include "menus/app_commands.h"
#include "program/wiring.h"

#include "app/app.h"
#include "menus/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

class AppCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m = Menu::instance();
        wireProgram();
    }
    void TearDown() override { delete Menu::instance(); }
    App application;
    Menu *m = nullptr;
};

TEST_F(AppCommands, cutRefreshesThePasteCaptionAndLeavesTheCutToTheField)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    QWidget front;
    // With an image on the clipboard the paste caption becomes the picture form; with text it goes
    // back to the plain one.
    m->dispatch(m->item(u"EditCut"), &front);
    EXPECT_EQ(m->item(u"EditPaste")->text(), u"ペーストピクチャ"_s);
    QGuiApplication::clipboard()->setText(u"x"_s);
    m->dispatch(m->item(u"EditCut"), &front);
    EXPECT_EQ(m->item(u"EditPaste")->text(), u"ペースト"_s);
}

TEST_F(AppCommands, closeTakesTheFrontWindowOrTheOneBehindTheStatistics)
{
    QWidget diary, calendar, statistics;
    diary.setWindowTitle(u"Diary"_s);
    statistics.setWindowTitle(u"Infomation"_s);
    for (QWidget *w : {&diary, &calendar, &statistics})
        w->show();
    // Activation order, oldest first: diary, calendar, statistics.
    for (QWidget *w : {&diary, &calendar, &statistics}) {
        QEvent activate(QEvent::WindowActivate);
        // Activation events are sent in order to build the history that windowList reads.
        QApplication::sendEvent(w, &activate);
    }
    const QList<QWidget *> list = windowList();
    ASSERT_GE(list.size(), 3);
    // With the statistics window in front, MClose closes the calendar activated before it and
    // leaves the diary open.
    m->dispatch(m->item(u"MClose"), &statistics);
    EXPECT_TRUE(statistics.isVisible());
    EXPECT_FALSE(calendar.isVisible());
    EXPECT_TRUE(diary.isVisible());
}

} // namespace
