#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
std::function<void()> s_quit;
unsigned s_graceSeconds = 5;

// The same signal again this long after the first means the user saw the
// first go unanswered; sooner it is the same request sent twice.
constexpr long long kRepeatMs = 1000;

// The waiting request's signal, set by the handler and cleared once the
// event loop answers it, and when it came.
std::atomic<int> s_pending{0};
std::atomic<long long> s_pendingSince{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");
static_assert(std::atomic<long long>::is_always_lock_free, "read and written inside a signal handler");

long long nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Only what is safe inside a signal handler: the grace timer, the request,
// and one byte down the pipe to wake the event loop.
void onSignal(int sig)
{
    const int savedErrno = errno;
    const long long now = nowMs();
    const int waiting = s_pending.load();
    if (waiting != 0) {
        if (waiting == sig && now - s_pendingSince.load() >= kRepeatMs)
            ::_exit(128 + sig); // asked again after a while: the user means it
        errno = savedErrno;
        return; // the same request
    }
    // The timer is armed before the request is seen by anyone, so the one
    // who answers it always finds the timer to stop.
    ::alarm(s_graceSeconds);
    s_pendingSince.store(now);
    int expected = 0;
    if (s_pending.compare_exchange_strong(expected, sig)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    }
    errno = savedErrno;
}

// The event loop did not answer in time: it is held by work that does not
// come back to it. A timer left from a request answered meanwhile does
// nothing.
void onGraceOver(int)
{
    const int sig = s_pending.load();
    if (sig != 0)
        ::_exit(128 + sig);
}

// The request is being answered: no timer, and a later signal is a new
// request (a quit refused because the page could not be saved leaves the
// program running).
bool takePending()
{
    // While a request waits no handler arms the timer, so once it is
    // stopped here none survives the answer.
    ::alarm(0);
    char bytes[16];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    return s_pending.exchange(0) != 0;
}

} // namespace

void quitOnTerminationSignals(std::function<void()> quit, int graceSeconds)
{
    s_quit = std::move(quit);
    s_graceSeconds = unsigned(std::max(1, graceSeconds));
    if (s_pipe[0] >= 0)
        return; // installed already; only the action changes
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    auto *notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        if (takePending() && s_quit)
            s_quit();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // One handler runs at a time on any thread of the process.
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    struct sigaction grace = {};
    grace.sa_handler = onGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, nullptr);
}

bool quitRequested()
{
    return s_pending.load(std::memory_order_relaxed) != 0;
}
