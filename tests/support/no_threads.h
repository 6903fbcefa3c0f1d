#pragma once

// Thread starts in a test binary that links no_threads.cpp: as the
// system's until a test takes them away, as when the user has no thread
// left (pthread_create failing with EAGAIN), whoever asks for one.
class NoThreads
{
public:
    NoThreads();
    ~NoThreads();
    NoThreads(const NoThreads &) = delete;
    NoThreads &operator=(const NoThreads &) = delete;

    // Threads asked for, and refused, while this stood.
    static int refused();
};
