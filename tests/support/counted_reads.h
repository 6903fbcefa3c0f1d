#pragma once

#include "platform/regular_file.h"

#include <unistd.h>

#include <algorithm>

// Counts the bytes the program reads from files while it lives, so a test
// can tell how far into a file a reader went. The reads themselves are
// made as usual.
class CountedReads
{
public:
    CountedReads()
    {
        regularFileReadCall() = [this](int fd, void *buffer, size_t size) {
            const ssize_t n = ::read(fd, buffer, size);
            m_bytes += std::max<ssize_t>(n, 0);
            return n;
        };
    }
    qint64 bytes() const { return m_bytes; }

private:
    ReadCallGuard m_guard;
    qint64 m_bytes = 0;
};
