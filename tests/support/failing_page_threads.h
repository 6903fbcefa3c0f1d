#pragma once

#include "diary/page_folder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>

// The ways the reading threads of a page scan can fail to come: their own
// handle on the page folder cannot be opened (no descriptor left), or the
// thread cannot be started. "Every other" fails the first, third, …
// helper asked for, so that some helpers of a scan read and some are not
// there, and a scan with one helper has it fail.
enum class HelperFailure
{
    None,
    EveryOpen,
    EveryOtherOpen,
    EveryStart,
    EveryOtherStart,
};

inline const char *nameOf(HelperFailure failure)
{
    switch (failure) {
    case HelperFailure::None:
        return "none";
    case HelperFailure::EveryOpen:
        return "every helper's folder open fails";
    case HelperFailure::EveryOtherOpen:
        return "every other helper's folder open fails";
    case HelperFailure::EveryStart:
        return "every helper's thread start fails";
    case HelperFailure::EveryOtherStart:
        return "every other helper's thread start fails";
    }
    return "?";
}

inline constexpr HelperFailure kHelperFailures[] = {
    HelperFailure::EveryOpen,
    HelperFailure::EveryOtherOpen,
    HelperFailure::EveryStart,
    HelperFailure::EveryOtherStart,
};

// Injects one kind of failure into the page scans while it lives; page
// files open as usual. Counts the helpers asked for and those that failed.
class FailingPageThreads
{
public:
    explicit FailingPageThreads(HelperFailure failure)
    {
        auto &calls = PageScan::systemCalls();
        const auto openAt = calls.openAt;
        const auto startThread = calls.startThread;
        calls.openAt = [this, failure, openAt](int folderFd, const char *name, int flags) {
            if (std::strcmp(name, ".") != 0)
                return openAt(folderFd, name, flags);
            const int k = m_opens++;
            if (failure == HelperFailure::EveryOpen ||
                (failure == HelperFailure::EveryOtherOpen && k % 2 == 0)) {
                ++m_failed;
                errno = EMFILE;
                return -1;
            }
            return openAt(folderFd, name, flags);
        };
        calls.startThread = [this, failure, startThread](std::function<void()> work) {
            const int k = m_starts++;
            if (failure == HelperFailure::EveryStart ||
                (failure == HelperFailure::EveryOtherStart && k % 2 == 0)) {
                ++m_failed;
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            return startThread(std::move(work));
        };
    }
    // Helper handles asked for, and helpers that were not had.
    int opens() const { return m_opens; }
    int failed() const { return m_failed; }

private:
    PageScan::SystemCallsGuard m_guard;
    std::atomic<int> m_opens{0};
    std::atomic<int> m_starts{0};
    std::atomic<int> m_failed{0};
};

// The scans run with more than one thread only where the machine has more
// than one core: only there can a failure be injected.
inline bool scansUseHelpers()
{
    return std::thread::hardware_concurrency() > 1;
}
