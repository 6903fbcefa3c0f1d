#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/time.h>

TEST(QuitSignals, terminationSignalQuitsThroughTheEventLoop)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        int quits = 0;
        quitOnTerminationSignals([&quits] {
            ++quits;
            QCoreApplication::exit(7);
        });
        QTimer::singleShot(0, [sig] { std::raise(sig); });
        // A second timer ends the loop should the signal be lost.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QCoreApplication::exec(), 7);
        EXPECT_EQ(quits, 1);
    }
}

// A desktop session ends with SIGTERM and SIGHUP back to back: one request,
// answered once by the event loop.
TEST(QuitSignals, signalsComingWhileARequestWaits_areTheSameRequest)
{
    int quits = 0;
    quitOnTerminationSignals([&quits] { ++quits; });
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    EXPECT_TRUE(quitRequested());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitRequested());
}

namespace {

// Busy for a while without ever returning to an event loop, as a long
// layout or a scan of the whole diary would be; then a plain exit.
[[noreturn]] void holdTheEventLoop(std::chrono::milliseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until) {
    }
    std::_Exit(0);
}

} // namespace

// A signal the event loop cannot read still ends the program: after the
// grace, or at once when the same signal comes again once the user could
// have seen the first go unanswered. Signals back to back do not.
TEST(QuitSignalsDeathTest, signalWhileTheEventLoopIsHeld)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::chrono_literals;
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, 1);
            std::raise(SIGTERM);
            holdTheEventLoop(10s);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, 60);
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            std::raise(SIGTERM);
            holdTheEventLoop(1500ms);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, 60);
            std::raise(SIGINT);
            std::this_thread::sleep_for(1100ms);
            std::raise(SIGINT);
            holdTheEventLoop(10s);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
}

// A quit the program refuses (the page could not be saved) leaves it
// running: the grace armed for that request ends nothing afterwards, even
// when it runs out just as the request is answered.
TEST(QuitSignals, answeredRequest_leavesNoGraceBehind)
{
    int quits = 0;
    // A grace longer than the test, so it cannot run out before the event
    // loop comes to the request however loaded the machine is.
    quitOnTerminationSignals([&quits] { ++quits; }, 600);
    std::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&quits] { return quits != 0; }, 60000));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitRequested());
    itimerval left{};
    ASSERT_EQ(::getitimer(ITIMER_REAL, &left), 0);
    EXPECT_EQ(left.it_value.tv_sec, 0) << "the grace still runs";
    EXPECT_EQ(left.it_value.tv_usec, 0) << "the grace still runs";
    // The grace's end, come all the same, ends nothing.
    std::raise(SIGALRM);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    quitOnTerminationSignals([] {}, 30);
}

// A quit refused (the page could be neither saved nor kept) says why in a
// box that waits for the user, and the event loop runs inside it. Signals
// meanwhile are the same request: a second Ctrl+C a moment later, or the
// session's SIGHUP, run no second quit inside the first.
TEST(QuitSignals, signalsWhileTheQuitRuns_areTheSameRequest)
{
    int quits = 0;
    quitOnTerminationSignals(
        [&quits] {
            if (++quits > 1)
                return;
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            QCoreApplication::processEvents();
        },
        30);
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitRequested());
    quitOnTerminationSignals([] {}, 30);
}

// But the same signal again once a second has gone, while the box still
// waits, ends the program, as it would had the request still waited: no
// one may be there to read why the quit was refused.
TEST(QuitSignalsDeathTest, sameSignalAgainWhileARefusedQuitSaysWhy_endsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::chrono_literals;
    EXPECT_EXIT(
        {
            int quits = 0;
            quitOnTerminationSignals(
                [&quits] {
                    if (++quits > 1)
                        std::_Exit(2); // a quit inside the refused one
                    std::this_thread::sleep_for(1100ms);
                    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
                    // Should the signal be taken for a new request, the box
                    // is closed at last and the program goes on.
                    QTimer::singleShot(5000, [] { std::_Exit(3); });
                    QEventLoop box;
                    box.exec();
                },
                60);
            std::raise(SIGTERM);
            QCoreApplication::exec();
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// Once the box is closed, the user is there: a later signal, the same one
// included, is a new request.
TEST(QuitSignals, signalAfterARefusedQuitWasClosed_isANewRequest)
{
    using namespace std::chrono_literals;
    int quits = 0;
    quitOnTerminationSignals([&quits] { ++quits; }, 30);
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    ASSERT_EQ(quits, 1);
    std::this_thread::sleep_for(1100ms);
    std::raise(SIGTERM);
    EXPECT_TRUE(quitRequested());
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(quitRequested());
    quitOnTerminationSignals([] {}, 30);
}

namespace {

// Work on another thread than the event loop's, going on and on, and
// telling the watchdog so at every step until the process ends.
std::thread renewingElsewhere()
{
    return std::thread([] {
        for (;;) {
            renewQuitGrace();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

} // namespace

// Steps of long work renew the grace only on the event loop's thread: a
// scan's reading threads going on says nothing of whether the event loop
// ever comes back, and a held event loop is ended all the same.
TEST(QuitSignalsDeathTest, workGoingOnOnAnotherThread_doesNotKeepAHeldEventLoopAlive)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::chrono_literals;
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, 1);
            std::raise(SIGTERM);
            std::thread other = renewingElsewhere();
            other.detach();
            holdTheEventLoop(10s);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}
