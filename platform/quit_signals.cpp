#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
std::function<void()> s_quit;
unsigned s_graceSeconds = 5;
// The thread of the event loop that answers the requests.
pthread_t s_loopThread;

// The same signal again this long after the first means the user saw the
// first go unanswered; sooner it is the same request sent twice.
constexpr long long kRepeatMs = 1000;

// The waiting request's signal, set by the handler and cleared once the
// event loop answers it, and when it came.
std::atomic<int> s_pending{0};
std::atomic<long long> s_pendingSince{0};
// The signal of the request whose quit is running, and when it came. A
// quit that is refused (the page could not be saved) says why in a box
// that waits for the user; no one may be there to read it.
std::atomic<int> s_answering{0};
std::atomic<long long> s_answeringSince{0};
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
    const int answering = s_answering.load();
    if (answering != 0) {
        // The quit was refused and says why, or hangs: asked again, it ends.
        if (answering == sig && now - s_answeringSince.load() >= kRepeatMs)
            ::_exit(128 + sig);
        errno = savedErrno;
        return; // the request being answered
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

// Answers the waiting request, if any: no timer, and the quit runs. Once
// the quit has returned, a later signal is a new request (a quit refused
// because the page could not be saved leaves the program running).
void answer()
{
    // A request is set before its byte is sent: once the pipe is drained,
    // every request that sent a byte is seen here, or was answered before.
    char bytes[16];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // Nothing else changes a waiting request, and none comes while it waits.
    const int sig = s_pending.load();
    if (sig == 0)
        return;
    // Marked as answered before it stops waiting, so a signal coming in
    // between is never a request of its own, with a quit inside this one.
    // The time first: a handler that sees the signal reads it next.
    s_answeringSince.store(s_pendingSince.load());
    s_answering.store(sig);
    // The handler armed the timer before the request was set, and while
    // it waits only this thread renews it: stopped here, none survives.
    ::alarm(0);
    s_pending.store(0);
    if (s_quit)
        s_quit();
    s_answering.store(0);
}

} // namespace

void quitOnTerminationSignals(std::function<void()> quit, int graceSeconds)
{
    s_quit = std::move(quit);
    s_graceSeconds = unsigned(std::max(1, graceSeconds));
    s_loopThread = ::pthread_self();
    if (s_pipe[0] >= 0)
        return; // installed already; only the action changes
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    auto *notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { answer(); });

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

void renewQuitGrace()
{
    // The answer stops the timer on this same thread, so a renewal never
    // outlives the request it was made for; a handler coming in between
    // either finds the request waiting or arms the timer itself.
    if (s_pending.load(std::memory_order_relaxed) == 0 || !::pthread_equal(::pthread_self(), s_loopThread))
        return;
    ::alarm(s_graceSeconds);
}
