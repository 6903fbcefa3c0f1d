#pragma once

#include <functional>

// A session that ends without a session manager (a terminal closed, the
// system shutting down) sends SIGHUP or SIGTERM instead of asking the
// program to quit. These signals, and SIGINT, are turned into `quit` run
// from the event loop, so the page shown and the settings are saved as on
// any other way out. Install once, after the application object exists.
//
// Work that keeps the event loop waiting (a scan of every page) calls
// answerQuitSignal() at each step: a signal that came meanwhile runs
// `quitNow` there, which saves as `quit` does and then ends the process at
// once, since the work cannot be left half done and resumed.
//
// Should the event loop still not have answered `graceSeconds` after the
// signal, or a second signal come, the process ends at once without
// saving. Every file is written to a temporary file and renamed into
// place, so an end at any moment leaves each file whole, old or new.
void quitOnTerminationSignals(std::function<void()> quit, std::function<void()> quitNow = {},
                              int graceSeconds = 5);

// Runs `quitNow` when a signal is waiting for an answer; see above.
void answerQuitSignal();

// Runs `quitNow` (or `quit` when there is none) for a request to quit that
// came to such work another way: the close request of the diary window.
void quitNowFromWork();

// A step of such work, and its end. The step answers a waiting signal,
// then runs what the windows set (their close requests and repaints, see
// app/wait_dialog.h); the end gives the windows back what they were held
// from during the work.
void workStep();
void workDone();
void setWorkHooks(std::function<void()> step, std::function<void()> done);
