#pragma once

#include <QString>

// One running copy per folder: an advisory lock (flock) on a file, held for
// the life of the object. The kernel lets it go when the process ends,
// however it ends, so a lock is never left stale and nothing has to guess
// from a process number whether its holder still runs. The file itself
// stays behind; it holds the holder's process number for the log.
class ProcessLock
{
public:
    enum class State {
        Held,          // this object holds the lock
        HeldElsewhere, // another open of the file holds it
        Unavailable,   // the file cannot be made or opened (a read-only folder, a link)
    };

    explicit ProcessLock(const QString &path);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::Held; }
    // The process number the holder wrote, when another holds the lock;
    // 0 when unknown.
    qint64 holder() const { return m_holder; }
    // errno of the failed open, when Unavailable.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    qint64 m_holder = 0;
    int m_error = 0;
};
