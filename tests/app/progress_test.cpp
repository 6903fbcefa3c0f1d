#include "app/app.h"
#include "app/progress_math.h"
#include "app/wait_dialog.h"
#include "platform/qcolor_bridge.h"
#include "platform/quit_signals.h"


#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;

TEST(Progress, pictureFollowsTheItemCount)
{
    struct Case
    {
        int i, count, percent, bar, label;
    };
    const Case cases[] = {
        {1, 3, 33, 80, 107},   {2, 3, 66, 161, 188},  {3, 3, 100, 245, 272}, {1, 200, 0, 0, 27},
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

// A scan shows its progress at every step, and a request to quit that came
// meanwhile is answered there rather than after the whole diary.
TEST(Progress, stepOfAScan_answersAWaitingQuitSignal)
{
    int quitsNow = 0;
    quitOnTerminationSignals([] {}, [&quitsNow] { ++quitsNow; }, 30);
    waitModule::initWait();
    waitModule::PMax = 3;
    waitModule::WaitHyoji(1);
    EXPECT_EQ(quitsNow, 0);
    std::raise(SIGTERM);
    waitModule::WaitHyoji(2);
    EXPECT_EQ(quitsNow, 1);
    waitModule::finishWait();
}


// Work that holds the event loop still answers close requests at its
// steps: the quit window's as a quit signal, another window's once the
// work is over. Keys typed meanwhile reach their field only then, in
// order; a click is dropped.
TEST(Progress, stepsOfWork_answerCloseRequestsAndHoldTheKeysTillTheEnd)
{
    int quitsNow = 0;
    quitOnTerminationSignals([] {}, [&quitsNow] { ++quitsNow; }, 30);
    QWidget diary;
    QWidget other;
    QLineEdit field;
    for (QWidget *w : {&diary, &other, static_cast<QWidget *>(&field)})
        w->show();
    waitModule::setQuitWindow(&diary);
    waitModule::initWait();
    waitModule::PMax = 3;
    for (const QString &typed : {u"a"_s, u"b"_s}) {
        const int key = Qt::Key_A + (typed == u"b"_s);
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, typed));
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, typed));
    }
    QCoreApplication::postEvent(&field, new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(other.windowHandle(), new QCloseEvent);
    waitModule::WaitHyoji(1);
    EXPECT_EQ(quitsNow, 0);
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(field.text().isEmpty());

    QCoreApplication::postEvent(diary.windowHandle(), new QCloseEvent);
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    waitModule::WaitHyoji(2);
    EXPECT_EQ(quitsNow, 1);
    EXPECT_TRUE(diary.isVisible());
    EXPECT_TRUE(field.text().isEmpty());

    waitModule::finishWait();
    QCoreApplication::processEvents();
    EXPECT_EQ(field.text(), u"ab"_s);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(diary.isVisible());
    waitModule::setQuitWindow(nullptr);
    quitOnTerminationSignals([] {}, [] {}, 30);
}

// Keys held for a field the work has since hidden go to the field that has
// the keyboard when the work ends.
TEST(Progress, keysHeldForAFieldHiddenByTheWork_goToTheFocusedField)
{
    QWidget diary;
    QLineEdit gone;
    QLineEdit now;
    diary.show();
    gone.show();
    now.show();
    waitModule::setQuitWindow(&diary);
    waitModule::initWait();
    waitModule::PMax = 1;
    QCoreApplication::postEvent(&gone, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, u"z"_s));
    waitModule::WaitHyoji(1);
    gone.hide();
    QApplication::setActiveWindow(&now);
    now.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &now);
    waitModule::finishWait();
    QCoreApplication::processEvents();
    EXPECT_EQ(now.text(), u"z"_s);
    EXPECT_TRUE(gone.text().isEmpty());
    waitModule::setQuitWindow(nullptr);
}
