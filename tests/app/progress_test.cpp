#include "app/app.h"
#include "app/long_work.h"
#include "app/progress_math.h"
#include "app/wait_dialog.h"
#include "platform/qcolor_bridge.h"
#include "platform/quit_signals.h"
#include "support/paces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

TEST(Progress, pictureFollowsTheItemCount)
{
    struct Case
    {
        int i, count, percent, bar, label;
    };
    const Case cases[] = {
        {1, 3, 33, 80, 107},     {2, 3, 66, 161, 188},     {3, 3, 100, 245, 272},    {1, 200, 0, 0, 27},
        {95, 100, 95, 232, 259}, {96, 100, 100, 245, 272}, {99, 100, 100, 245, 272}, {5, 4, 100, 245, 272},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " of " << c.count);
        const ProgressPicture p = progressPicture(c.i, c.count, 32, 245);
        EXPECT_EQ(p.percent, c.percent);
        EXPECT_EQ(p.barWidth, c.bar);
        EXPECT_EQ(p.labelLeft, c.label);
    }
}

TEST(Progress, displayGrowsItsBarAndGoesAwayWhenFinished)
{
    App app;
    app.TBC = {0.5, 0.5, 0.5};
    app.TFC = {0.1, 0.9, 0.9};
    waitModule::initWait();
    waitModule::PMax = 3;
    WaitDialog *w = WaitDialog::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(309, 111));
    EXPECT_EQ(w->RectSinchokuValue->geometry(), QRect(32, 62, 1, 20));
    EXPECT_TRUE(w->percentStaticText->text().isEmpty());
    EXPECT_EQ(w->RectSinchokuValue->fill(), toQColor(app.TFC));
    EXPECT_EQ(w->RectSinchokuBack->fill(), toQColor(app.TBC));

    waitModule::WaitHyoji(1);
    EXPECT_EQ(w->RectSinchokuValue->width(), 80);
    EXPECT_EQ(w->percentStaticText->text(), u"33%"_s);
    EXPECT_EQ(w->percentStaticText->x(), 107);
    EXPECT_EQ(w->percentStaticText->y(), 41);

    waitModule::finishWait();
    EXPECT_EQ(WaitDialog::existing(), nullptr);

    // The next scan starts from a fresh window with the label at its place.
    waitModule::initWait();
    EXPECT_EQ(WaitDialog::existing()->percentStaticText->x(), 56);
    waitModule::finishWait();
}

TEST(Progress, firstStartKeepsThePlainWhiteLook)
{
    App app;
    app.BHajimete = true;
    app.TBC = {0.5, 0.5, 0.5};
    waitModule::initWait();
    WaitDialog *w = WaitDialog::existing();
    EXPECT_EQ(w->RectSinchokuBack->fill(), QColor(Qt::white));
    EXPECT_EQ(w->RectSinchokuValue->borderTopLeft(), QColor(Qt::black));
    waitModule::finishWait();
}

TEST(Progress, theUserCannotCloseTheDisplay)
{
    App app;
    waitModule::initWait();
    waitModule::PMax = 2;
    WaitDialog *w = WaitDialog::existing();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(WaitDialog::existing(), w);
    EXPECT_TRUE(w->isVisible());
    waitModule::finishWait();
    EXPECT_EQ(WaitDialog::existing(), nullptr);
}

namespace {

// A window with a field that has the keyboard, shown and active, as the
// diary window is when a command starts long work.
struct FieldWindow
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);

    FieldWindow()
    {
        window.show();
        window.activateWindow();
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

// Keys typed during the work reach their field when it ends, exactly once
// and in order, before the command goes on to tell anything: a notice
// opened next would otherwise drop them. Those the work looked at are
// held; those still with the window system at the end are taken then.
TEST(Progress, keysTypedDuringAScan_reachTheirFieldWhenItEnds_beforeAnythingElse)
{
    App app;
    FieldWindow typing;
    waitModule::setQuitWindow(&typing.window);
    LookPace pace(kEveryStep);
    waitModule::initWait();
    waitModule::PMax = 3;
    handKeysTo(typing.window.windowHandle(), u"ab"_s);
    waitModule::WaitHyoji(1);
    EXPECT_TRUE(typing.field->text().isEmpty()) << "held during the work";
    waitModule::WaitHyoji(2);
    handKeysTo(typing.window.windowHandle(), u"c"_s);
    waitModule::finishWait();
    EXPECT_EQ(typing.field->text(), u"abc"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(typing.field->text(), u"abc"_s);
    waitModule::setQuitWindow(nullptr);
}

// The quit window's close box asks the work to stop; it closes once the
// work has returned, with the keys typed before in its field. Another
// window asked to close does when the work ends; a click is dropped.
TEST(Progress, closeRequestsDuringWork_stopItAndCloseOnceItEnds)
{
    FieldWindow diary;
    QWidget other;
    other.show();
    LongWork::setQuitWindow(&diary.window);
    LookPace pace(kEveryStep);
    {
        LongWork work;
        handKeysTo(diary.window.windowHandle(), u"xy"_s);
        QCoreApplication::postEvent(other.windowHandle(), new QCloseEvent);
        QCoreApplication::postEvent(diary.field,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        work.progress(1, 3);
        EXPECT_FALSE(work.stopRequested());
        EXPECT_TRUE(other.isVisible());
        QCoreApplication::postEvent(diary.window.windowHandle(), new QCloseEvent);
        work.progress(2, 3);
        EXPECT_TRUE(work.stopRequested());
        EXPECT_TRUE(diary.window.isVisible());
        EXPECT_TRUE(diary.field->text().isEmpty());
        work.end();
        EXPECT_TRUE(work.stopped());
        EXPECT_EQ(diary.field->text(), u"xy"_s);
        EXPECT_FALSE(other.isVisible());
        EXPECT_TRUE(diary.window.isVisible()) << "closes only once the command has returned";
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(diary.window.isVisible());
    LongWork::setQuitWindow(nullptr);
}

// A quit signal asks the work to stop at its next step; the request stays
// for the event loop, which answers it once the work has returned.
TEST(Progress, quitSignalDuringWork_stopsItAndIsAnsweredAfterIt)
{
    int quits = 0;
    quitOnTerminationSignals([&quits] { ++quits; }, 30);
    LookPace pace(kEveryStep);
    {
        LongWork work;
        EXPECT_FALSE(work.stopRequested());
        std::raise(SIGTERM);
        EXPECT_TRUE(work.stopRequested());
        // The windows still have their events while the work unwinds (it
        // looks at every step here); the quit waits for the work's end all
        // the same.
        for (int i = 1; i <= 3; ++i) {
            work.progress(i, 3);
            EXPECT_TRUE(work.stopRequested());
        }
        work.end();
        EXPECT_TRUE(work.stopped());
        EXPECT_EQ(quits, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    quitOnTerminationSignals([] {}, 30);
}

// A quit signal during long work waits for the work to come back to the
// event loop however long it takes, as long as it goes forward: each step
// of the work, or of its unwinding, starts the grace again. Here the work
// goes on for more than the grace after the signal, first asking whether
// to stop, then telling its progress, and the quit runs after it.
TEST(ProgressDeathTest, quitSignalDuringWorkThatGoesOnLongerThanTheGrace_isAnsweredAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] { std::_Exit(7); }, 1);
            {
                LongWork work;
                std::raise(SIGTERM);
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < 1500) {
                    if (!work.stopRequested())
                        std::_Exit(3);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                clock.start();
                for (int i = 1; clock.elapsed() < 1500; ++i) {
                    work.progress(i, 1000);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                work.end();
            }
            QCoreApplication::processEvents();
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(7), "");
}

// Work that ends before its first look does not look at all: a click made
// meanwhile is the window system's still and reaches its button as usual
// once the work is over, where a look would have dropped it.
TEST(Progress, shortWork_neverLooksAtTheWindowsEvents)
{
    FieldWindow typing;
    auto *button = new QPushButton(u"OK"_s, &typing.window);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    LookPace pace(kNever);
    {
        LongWork work;
        const QPointF at = button->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
        }
        for (int i = 1; i <= 100; ++i) {
            work.progress(i, 100);
            EXPECT_FALSE(work.stopRequested());
        }
        EXPECT_EQ(clicks, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

// Keys held for a field the work has since hidden go to the field of the
// same window that has the keyboard when the work ends; a window made
// during the work takes none of them.
TEST(Progress, keysHeldForAFieldHiddenByTheWork_goToItsWindowsFocusedField)
{
    FieldWindow typing;
    QLineEdit *now = new QLineEdit(&typing.window);
    now->show();
    LongWork::setQuitWindow(&typing.window);
    LookPace pace(kEveryStep);
    QWidget *later = nullptr;
    QLineEdit *laterField = nullptr;
    {
        LongWork work;
        // Held as they come to the field itself.
        QCoreApplication::postEvent(typing.field,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, u"z"_s));
        work.progress(1, 2);
        EXPECT_TRUE(typing.field->text().isEmpty());
        typing.field->hide();
        now->setFocus();
        later = new QWidget;
        laterField = new QLineEdit(later);
        later->show();
        later->activateWindow();
        laterField->setFocus();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(now->text(), u"z"_s);
    EXPECT_TRUE(typing.field->text().isEmpty());
    EXPECT_TRUE(laterField->text().isEmpty());
    delete later;
    LongWork::setQuitWindow(nullptr);
}
