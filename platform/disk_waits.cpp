/*
 * Runs blocking disk calls on detached threads so the caller can keep asking its work whether to
 * stop, and tracks work the program's end must wait for. waitForDisk polls a flag every 50 ms
 * while a thread makes the call; startBeforeTheEnd counts running work and its steps in one shared
 * state, which finishBeforeTheEnd waits on until nothing runs.
 */
#include "platform/disk_waits.h"

#include "platform/logging.h"
#include "platform/quit_signals.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How often a wait for the disk asks its work whether to stop: the work
// itself decides how often it looks at the windows' events.
constexpr std::chrono::milliseconds kAskEvery(50);

// The work to see to its end. Never destroyed: a thread held by a disk may
// still count its steps while the program ends.
struct BeforeTheEnd
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    unsigned long long steps = 0;
};

BeforeTheEnd &beforeTheEnd()
{
    static BeforeTheEnd *const state = new BeforeTheEnd;
    return *state;
}

} // namespace

bool startDetached(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error &error) {
        qCWarning(lcPlatform) << "no thread to be had:" << error.what();
        return false;
    }
}

DiskWait waitForDisk(int fd, std::function<int(int fd)> call, WorkStep *step)
{
    // No call is made on a negative descriptor; the errno already set is passed on.
    if (fd < 0)
        return {false, -1, errno};
    // Shared with the thread, so the descriptor stays held until the call ends, even after a
    // stopped wait has returned.
    const auto handle = std::make_shared<UniqueFd>(fd);
    const auto here = [&call, &handle] {
        DiskWait done;
        done.result = call(handle->get());
        done.error = errno;
        return done;
    };
    if (!step)
        return here();
    struct Waiting
    {
        std::mutex mutex;
        std::condition_variable done;
        bool over = false;
        DiskWait outcome;
    };
    auto waiting = std::make_shared<Waiting>();
    if (!startDetached([waiting, call, handle] {
            const int result = call(handle->get());
            const int error = errno;
            {
                const std::lock_guard<std::mutex> lock(waiting->mutex);
                waiting->outcome.result = result;
                waiting->outcome.error = error;
                waiting->over = true;
            }
            waiting->done.notify_all();
        }))
        return here();
    std::unique_lock<std::mutex> lock(waiting->mutex);
    // The lock is dropped while the work is asked, so the thread can store its outcome meanwhile;
    // after a stop the call runs on and its outcome is discarded.
    while (!waiting->done.wait_for(lock, kAskEvery, [&waiting] { return waiting->over; })) {
        lock.unlock();
        if (step->stopRequested()) {
            DiskWait stopped;
            stopped.stopped = true;
            return stopped;
        }
        lock.lock();
    }
    return waiting->outcome;
}

bool startBeforeTheEnd(std::function<void(const std::function<void()> &stepped)> work)
{
    BeforeTheEnd &state = beforeTheEnd();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Counted before the thread starts, so a concurrent finishBeforeTheEnd cannot see zero in
        // between; undone when no thread can be had.
        ++state.running;
    }
    const bool started = startDetached([&state, work] {
        const std::function<void()> stepped = [&state] {
            {
                const std::lock_guard<std::mutex> lock(state.mutex);
                ++state.steps;
            }
            state.changed.notify_all();
        };
        work(stepped);
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            --state.running;
        }
        state.changed.notify_all();
    });
    if (!started) {
        const std::lock_guard<std::mutex> lock(state.mutex);
        --state.running;
    }
    return started;
}

bool finishBeforeTheEnd(std::chrono::milliseconds idle)
{
    BeforeTheEnd &state = beforeTheEnd();
    std::unique_lock<std::mutex> lock(state.mutex);
    unsigned long long seen = state.steps;
    while (state.running > 0) {
        // Each step restarts the idle span: with one second of idle, work stepping every half
        // second is waited for to its end, while one silent second gives up.
        if (!state.changed.wait_for(lock, idle,
                                    [&state, seen] { return state.running == 0 || state.steps != seen; })) {
            qCWarning(lcPlatform) << "work on a disk that no longer answers is given up:" << state.running;
            return false;
        }
        seen = state.steps;
        lock.unlock();
        renewQuitGrace();
        lock.lock();
    }
    return true;
}
