#include "platform/process_lock.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

ProcessLock::ProcessLock(const QString &path)
{
    // Never truncated or written before the lock is ours: a refused second
    // copy leaves the file exactly as the first one wrote it.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    int locked;
    do
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_error = errno;
        if (m_error == EWOULDBLOCK) {
            m_state = State::HeldElsewhere;
            char text[32] = {};
            if (const ssize_t n = ::pread(m_fd, text, sizeof text - 1, 0); n > 0)
                m_holder = std::strtoll(text, nullptr, 10);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Held;
    // Only a note for whoever looks: the lock is the flock, so it needs no
    // flush to disk.
    const std::string note = std::to_string(::getpid()) + "\nmorrowleaf\n";
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, note.data(), note.size(), 0) != ssize_t(note.size()))
        m_error = errno; // the lock holds all the same
}

ProcessLock::~ProcessLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
