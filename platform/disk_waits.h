#pragma once

#include "platform/work_step.h"

#include <chrono>
#include <functional>

// A disk may keep a call waiting for seconds (a flush of thousands of
// fresh files to a USB stick) or for ever (a network mount that no longer
// answers). The event loop's thread does not sit in such a call while a
// user may be waiting on it: the call runs on a thread of its own, and the
// loop's thread goes on asking its work whether to stop, so the windows
// keep answering and a quit asked for meanwhile is answered within its
// grace.

// Starts `work` on a thread of its own that no one joins. False when no
// thread can be had (none left for the user): the caller then does without
// it, or does the work itself.
bool startDetached(std::function<void()> work);

// What a call waited for beside the event loop gave.
struct DiskWait
{
    // The work was asked to stop first: the call goes on alone and what it
    // gives is dropped.
    bool stopped = false;
    int result = 0;
    int error = 0; // errno after the call
};

// Runs `call` on `fd` (a handle it takes over and closes once the call is
// over) on a thread of its own and waits for it, asking `step` whether to
// stop every few hundredths of a second it is still out; asked to stop, it
// returns at once. Without a step, or without a thread, the call runs
// here. A negative `fd`, a handle that could not be had, gives -1 and
// errno as it stands.
DiskWait waitForDisk(int fd, std::function<int(int fd)> call, WorkStep *step);

// Work on a disk that the program sees to its end before it ends (the
// removal of the unfinished copy of a backup a quit stopped), run beside
// the event loop, so that the quit that stopped it saves the page and the
// settings first. `work` calls `stepped` at each step it takes. False when
// no thread can be had: the caller does the work itself.
bool startBeforeTheEnd(std::function<void(const std::function<void()> &stepped)> work);

// Waits for the work startBeforeTheEnd() started, for as long as it goes
// forward: after `idle` without a step of any (a disk that no longer
// answers) it gives up and says false; true once every work has ended.
// Each step seen renews a quit's grace, as any step of long work does.
bool finishBeforeTheEnd(std::chrono::milliseconds idle);
