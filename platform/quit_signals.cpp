#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
std::function<void()> s_quit;
std::function<void()> s_quitNow;
std::function<void()> s_workStep;
std::function<void()> s_workDone;
unsigned s_graceSeconds = 5;

// Set by the handler, cleared once the request has been answered.
std::atomic<int> s_pending{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

// Only what is safe inside a signal handler: one byte down the pipe and a
// timer for the case the event loop cannot read it.
void onSignal(int sig)
{
    if (s_pending.exchange(sig) != 0)
        ::_exit(128 + sig); // asked twice: the user or the system means it
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    ::alarm(s_graceSeconds);
}

// The event loop did not answer in time: it is held by work that does not
// come back to it.
void onGraceOver(int)
{
    const int sig = s_pending.load();
    ::_exit(128 + (sig != 0 ? sig : SIGTERM));
}

// The request is being answered: no timer, and a later signal is a new
// request (a quit refused because the page could not be saved leaves the
// program running).
bool takePending()
{
    ::alarm(0);
    char bytes[16];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    return s_pending.exchange(0) != 0;
}

} // namespace

void quitOnTerminationSignals(std::function<void()> quit, std::function<void()> quitNow, int graceSeconds)
{
    s_quit = std::move(quit);
    s_quitNow = std::move(quitNow);
    s_graceSeconds = unsigned(std::max(1, graceSeconds));
    if (s_pipe[0] >= 0)
        return; // installed already; only the actions change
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
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    struct sigaction grace = {};
    grace.sa_handler = onGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, nullptr);
}

void answerQuitSignal()
{
    if (s_pending.load() == 0 || s_pipe[0] < 0)
        return;
    if (!takePending())
        return;
    if (s_quitNow)
        s_quitNow();
    else if (s_quit)
        s_quit();
}


void quitNowFromWork()
{
    if (s_quitNow)
        s_quitNow();
    else if (s_quit)
        s_quit();
}

void workStep()
{
    answerQuitSignal();
    if (s_workStep)
        s_workStep();
}

void workDone()
{
    if (s_workDone)
        s_workDone();
}

void setWorkHooks(std::function<void()> step, std::function<void()> done)
{
    s_workStep = std::move(step);
    s_workDone = std::move(done);
}
