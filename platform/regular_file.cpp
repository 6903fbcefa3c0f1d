#include "platform/regular_file.h"

#include "platform/folder_handles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadCall &regularFileReadCall()
{
    static ReadCall call = [](int fd, void *buffer, size_t size) { return ::read(fd, buffer, size); };
    return call;
}

QByteArray readRegularFile(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    if (path.isEmpty())
        return QByteArray();
    // Inside the data root the file is opened from the walked folder.
    const UniqueFd fd = FolderHandles::openFileBelowRoot(path, O_RDONLY | O_NONBLOCK);
    if (!fd.valid())
        return QByteArray();
    return readRegularFd(fd.get(), ok);
}

QByteArray readRegularFd(int fd, bool *ok)
{
    if (ok)
        *ok = false;
    QByteArray data;
    struct stat info;
    bool good = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (good) {
        // Room for the whole file at once: a page of many megabytes read in
        // small pieces into a growing buffer is copied again and again.
        data.reserve(qsizetype(info.st_size) + 1);
        char buffer[16384];
        for (;;) {
            const ssize_t n = regularFileReadCall()(fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                good = false;
                break;
            }
            data.append(buffer, n);
        }
    }
    if (!good)
        return QByteArray();
    if (ok)
        *ok = true;
    return data;
}

bool readOpenRegularFile(int fd, QByteArray &bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // One byte more than the file holds: a read that stops short of the
    // buffer's end has met the end of the file, so a whole file costs one
    // read, not a second one that returns nothing (a backup of tens of
    // thousands of pages makes that many calls fewer).
    const qsizetype size = qsizetype(info.st_size);
    bytes.resize(size + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 4096); // the file grew: read on to its end
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
        if (done >= size && done < bytes.size())
            break;
    }
    bytes.resize(done);
    return true;
}
