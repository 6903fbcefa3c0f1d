#include "platform/disk_waits.h"

#include "platform/quit_signals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The program's end waits for the work left to finish beside the event
// loop as long as it goes forward, however long that is: each step starts
// the wait again, and a quit's grace too. Here a quit signal comes as the
// wait starts, and the work takes twice that grace.
TEST(DiskWaitsDeathTest, theEndWaitsForWorkAsLongAsItGoesForward)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto waitForTheWork = [] {
        quitOnTerminationSignals([] {}, 1);
        auto removed = std::make_shared<int>(0);
        const bool started = startBeforeTheEnd([removed](const std::function<void()> &stepped) {
            for (int i = 0; i < 80; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                ++*removed;
                stepped();
            }
        });
        std::raise(SIGTERM);
        const bool ended = finishBeforeTheEnd(std::chrono::seconds(30));
        return started && ended && *removed == 80 ? 7 : 3;
    };
    EXPECT_EXIT(std::_Exit(waitForTheWork()), ::testing::ExitedWithCode(7), "");
}

// Work held by a disk that no longer answers is given up on once it has
// gone `idle` without a step: the program ends all the same.
TEST(DiskWaits, theEndGivesUpOnWorkThatNoLongerGoesForward)
{
    struct Disk
    {
        std::mutex mutex;
        std::condition_variable answered;
        bool answers = false;
    };
    const auto disk = std::make_shared<Disk>();
    ASSERT_TRUE(startBeforeTheEnd([disk](const std::function<void()> &stepped) {
        stepped();
        std::unique_lock<std::mutex> lock(disk->mutex);
        disk->answered.wait(lock, [&disk] { return disk->answers; });
    }));

    EXPECT_FALSE(finishBeforeTheEnd(std::chrono::milliseconds(200)));

    {
        const std::lock_guard<std::mutex> lock(disk->mutex);
        disk->answers = true;
    }
    disk->answered.notify_all();
    EXPECT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
}

} // namespace
