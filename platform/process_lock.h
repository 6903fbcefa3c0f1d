#pragma once

#include "platform/unique_fd.h"

#include <QByteArray>
#include <QtGlobal>

// One running copy per folder: an advisory lock (flock) on the folder
// itself, held for the life of the object. The kernel lets it go when the
// process ends, however it ends, so a lock is never left stale and nothing
// has to guess from a process number whether its holder still runs.
//
// The folder, not a file in it, is what is locked: a file can be removed or
// replaced by another (or by a link) while its holder runs, and the next
// open would then lock the newcomer. Nothing done inside the folder frees
// its lock. A note file in it holds the holder's process number for the
// log; it is never followed through a link, and losing it loses nothing.
class ProcessLock
{
public:
    enum class State
    {
        Held,          // this object holds the lock
        HeldElsewhere, // another open of the folder holds it
        Unavailable,   // no folder to lock, or the lock cannot be taken
    };

    // Takes over `folder` (an open folder) and locks it; `noteName` is the
    // note file's name in it.
    ProcessLock(UniqueFd folder, const QByteArray &noteName);
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::Held; }
    // The process number the holder wrote, when another holds the lock;
    // 0 when unknown.
    qint64 holder() const { return m_holder; }
    // errno of the failed open or lock, when Unavailable; of a note that
    // could not be written, when Held.
    int error() const { return m_error; }
    // The locked folder, while Held (else -1): work done relative to it
    // stays in the very folder that was locked.
    int folder() const { return isLocked() ? m_folder.get() : -1; }

private:
    UniqueFd m_folder;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
    int m_error = 0;
};
