#pragma once

#include <functional>

// A session that ends without a session manager (a terminal closed, the
// system shutting down) sends SIGHUP or SIGTERM instead of asking the
// program to quit. These signals, and SIGINT, are turned into `quit` run
// from the event loop, so the page shown and the settings are saved as on
// any other way out. Install once, after the application object exists.
//
// A desktop session sends SIGTERM and SIGHUP back to back: signals that
// come while a request is waiting, or while the quit answering it runs,
// are the same request. Should the program go `graceSeconds` without a
// step forward while a request waits (see renewQuitGrace), or the same
// signal come again once the user could have seen the first go unanswered
// (a second Ctrl+C a moment later, or while a quit that was refused shows
// why), the process ends at once without saving. Every file is written to
// a temporary file and renamed into place, so an end at any moment leaves
// each file whole, old or new.
//
// Long work that keeps the event loop waiting asks quitRequested() at its
// steps and unwinds when it is true; the request stays waiting and is
// answered by the event loop once the work has returned to it.
void quitOnTerminationSignals(std::function<void()> quit, int graceSeconds = 5);

// True while a request to quit by signal waits for the event loop.
bool quitRequested();

// Long work, and the unwinding of work a quit has stopped, call this at
// each of their steps: while a request waits, its grace starts again. The
// grace is there to end a program that no longer answers, not one on its
// way back to the event loop however long the way, nor one that sees the
// last of its work to its end (a backup's unfinished copy of thousands of
// files removed from a slow disk before the program ends). Only the event
// loop's own thread counts: work on other threads going forward says
// nothing of whether that one will ever come back.
void renewQuitGrace();
