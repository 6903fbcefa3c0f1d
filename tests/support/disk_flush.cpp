#include "support/disk_flush.h"

#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex s_mutex;
std::function<int(int)> s_instead;

} // namespace

void DiskFlush::set(std::function<int(int fd)> instead)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    s_instead = std::move(instead);
}

int DiskFlush::real(int fd)
{
    return int(::syscall(SYS_syncfs, fd));
}

// Stands in for the C library's: the program's calls, on any of its
// threads, come here.
extern "C" int syncfs(int fd) noexcept
{
    std::function<int(int)> instead;
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        instead = s_instead;
    }
    return instead ? instead(fd) : DiskFlush::real(fd);
}
