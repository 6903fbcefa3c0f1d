#pragma once

#include "platform/calls_guard.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

// Reads a regular file whole, never through a symbolic link. Returns an
// empty array for a missing entry, a folder, a link or a read error; `ok`
// tells an empty file from those.
QByteArray readRegularFile(const QString &path, bool *ok = nullptr);

// The same for a file the caller holds open (and closes), read from where
// it stands.
QByteArray readRegularFd(int fd, bool *ok = nullptr);

// The whole of an already open file, read to its end (on past the size it
// had when it was opened, should it grow). False, with `bytes` left
// unspecified, for anything that is not a regular file or a read error.
bool readOpenRegularFile(int fd, QByteArray &bytes);

// The read(2) the reader makes, replaceable by tests so that an unreadable
// file can be had as root too. Restore it with ReadCallGuard.
using ReadCall = std::function<ssize_t(int fd, void *buffer, size_t size)>;
ReadCall &regularFileReadCall();

using ReadCallGuard = CallsGuardOf<ReadCall, &regularFileReadCall>;
