#include "platform/process_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The note as a regular file, never through a link nor a FIFO's wait.
UniqueFd openNote(int folder, const QByteArray &name, int flags)
{
    UniqueFd note(::openat(folder, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    struct stat info;
    if (note.valid() && (::fstat(note.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        note.reset();
        errno = EINVAL;
    }
    return note;
}

} // namespace

ProcessLock::ProcessLock(UniqueFd folder, const QByteArray &noteName) : m_folder(std::move(folder))
{
    if (!m_folder.valid()) {
        m_error = errno != 0 ? errno : EBADF;
        return;
    }
    int locked;
    do
        locked = ::flock(m_folder.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_error = errno;
        if (m_error == EWOULDBLOCK) {
            m_state = State::HeldElsewhere;
            // A refused copy only reads: the note stays as the holder wrote it.
            if (const UniqueFd note = openNote(m_folder.get(), noteName, O_RDONLY); note.valid()) {
                char text[32] = {};
                if (::pread(note.get(), text, sizeof text - 1, 0) > 0)
                    m_holder = std::strtoll(text, nullptr, 10);
            }
        }
        m_folder.reset();
        return;
    }
    m_state = State::Held;
    // Only a note for whoever looks: the lock is the flock, so it needs no
    // flush to disk, and a root where it cannot be written is locked all
    // the same.
    const UniqueFd note = openNote(m_folder.get(), noteName, O_RDWR | O_CREAT);
    const std::string text = std::to_string(::getpid()) + "\nmorrowleaf\n";
    if (!note.valid() || ::ftruncate(note.get(), 0) != 0 ||
        ::pwrite(note.get(), text.data(), text.size(), 0) != ssize_t(text.size()))
        m_error = errno;
}
