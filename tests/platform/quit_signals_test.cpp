#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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
