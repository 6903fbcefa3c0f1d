#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The file system's flush (syncfs) in a test binary that links
// disk_flush.cpp: the system's own until a test sets another, and then
// that one, whoever calls it (the program's own threads included). A test
// makes the disk as slow as a USB stick taking in thousands of fresh
// files, or as hung as a network mount that no longer answers.
namespace DiskFlush {

// Each syncfs from now on runs `instead`; nothing gives the system's own
// back.
void set(std::function<int(int fd)> instead);

// The system's own flush.
int real(int fd);

} // namespace DiskFlush

// A flush held until the test lets it go, as a disk holds it: the first
// call runs `onEntry` (on the caller's thread) and is then told as
// entered; every call waits to be let go, at most `holdAtMost` (a bound for
// code that never lets it go, not a pace), and then flushes for real. A
// flush still held when the object goes is let go; the calls keep what
// they need.
class HeldFlush
{
public:
    explicit HeldFlush(std::function<void()> onEntry = {},
                       std::chrono::milliseconds holdAtMost = std::chrono::hours(24))
        : m_state(std::make_shared<State>())
    {
        m_state->onEntry = std::move(onEntry);
        m_state->holdAtMost = holdAtMost;
    }
    ~HeldFlush() { release(); }
    HeldFlush(const HeldFlush &) = delete;
    HeldFlush &operator=(const HeldFlush &) = delete;

    // The flush to put in place of another.
    std::function<int(int fd)> call() const
    {
        return [state = m_state](int fd) {
            bool first = false;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                first = !std::exchange(state->called, true);
            }
            if (first && state->onEntry)
                state->onEntry();
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->entered = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, state->holdAtMost, [&state] { return state->released; });
            }
            return DiskFlush::real(fd);
        };
    }

    bool entered() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->entered;
    }

    // True once a call has come in; false when none has within `bound`
    // (a bound for a test that went wrong, not a pace).
    bool waitUntilEntered(std::chrono::milliseconds bound = std::chrono::seconds(60)) const
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, bound, [this] { return m_state->entered; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->released = true;
        }
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool called = false;
        bool entered = false;
        bool released = false;
        std::function<void()> onEntry;
        std::chrono::milliseconds holdAtMost{0};
    };
    std::shared_ptr<State> m_state;
};
