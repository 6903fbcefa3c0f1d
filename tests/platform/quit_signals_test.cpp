#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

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

namespace {

// Busy for up to ten seconds without ever returning to an event loop, as a
// long layout or a scan of the whole diary would be; then a plain exit.
[[noreturn]] void holdTheEventLoop()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
    }
    std::_Exit(0);
}

} // namespace

// A signal the event loop cannot read still ends the program: after the
// grace, or at once when it comes a second time.
TEST(QuitSignalsDeathTest, signalWhileTheEventLoopIsHeld_endsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, {}, 1);
            std::raise(SIGTERM);
            holdTheEventLoop();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EXIT(
        {
            quitOnTerminationSignals([] {}, {}, 60);
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            holdTheEventLoop();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// A scan asks at each step: the signal is answered there, once, by the
// action that saves and ends at once, and the grace no longer runs.
TEST(QuitSignals, signalDuringAScan_isAnsweredAtItsNextStep)
{
    int quits = 0;
    int quitsNow = 0;
    quitOnTerminationSignals([&quits] { ++quits; }, [&quitsNow] { ++quitsNow; }, 1);
    answerQuitSignal();
    EXPECT_EQ(quitsNow, 0);
    std::raise(SIGTERM);
    answerQuitSignal();
    answerQuitSignal();
    EXPECT_EQ(quitsNow, 1);
    // Past the grace, with the event loop running: no second answer, and
    // the process is still here.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(quitsNow, 1);
}
