#pragma once

// The system calls a piece of the program makes where a test cannot bring
// about a failure as root (a full disk, an unreadable file, no thread to be
// had) are kept in a replaceable value behind an accessor. A test changes
// what it needs and restores the whole with a guard on its stack.
template <typename Calls, Calls &(*Accessor)()> class CallsGuardOf
{
public:
    CallsGuardOf() : m_saved(Accessor()) {}
    ~CallsGuardOf() { Accessor() = m_saved; }
    CallsGuardOf(const CallsGuardOf &) = delete;
    CallsGuardOf &operator=(const CallsGuardOf &) = delete;

private:
    Calls m_saved;
};
