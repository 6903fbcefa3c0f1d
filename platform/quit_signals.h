#pragma once

#include <functional>

// A session that ends without a session manager (a terminal closed, the
// system shutting down) sends SIGHUP or SIGTERM instead of asking the
// program to quit. These signals, and SIGINT, are turned into `quit` run
// from the event loop, so the page shown and the settings are saved as on
// any other way out. Install once, after the application object exists.
//
// A desktop session sends SIGTERM and SIGHUP back to back: signals that
// come while a request is waiting are the same request. Should the event
// loop still not have answered `graceSeconds` after it, or the same signal
// come again once the user could have seen the first go unanswered (a
// second Ctrl+C a moment later), the process ends at once without saving.
// Every file is written to a temporary file and renamed into place, so an
// end at any moment leaves each file whole, old or new.
//
// Long work that keeps the event loop waiting asks quitRequested() at its
// steps and unwinds when it is true; the request stays waiting and is
// answered by the event loop once the work has returned to it.
void quitOnTerminationSignals(std::function<void()> quit, int graceSeconds = 5);

// True while a request to quit by signal waits for the event loop.
bool quitRequested();
