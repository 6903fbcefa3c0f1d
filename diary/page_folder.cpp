#include "diary/page_folder.h"

#include "platform/file_label.h"
#include "platform/folder_handles.h"
#include "platform/unique_fd.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace PageNumber {

int ofName(const char *name)
{
    int value = 0;
    for (int i = 0; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        value = value * 10 + (name[i] - '0');
    }
    if (name[8] != '\0')
        return 0;
    if (value <= 19000000 || value >= 20990000)
        return 0;
    if (!QDate::isValid(value / 10000, value / 100 % 100, value % 100))
        return 0;
    return value;
}

int ofDate(const Date &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

Date toDate(int number)
{
    return Date::fromYmd(number / 10000, number / 100 % 100, number % 100);
}

void toEntry(int number, char out[9])
{
    for (int i = 7; i >= 0; --i) {
        out[i] = char('0' + number % 10);
        number /= 10;
    }
    out[8] = '\0';
}

QString toName(int number)
{
    char entry[9];
    toEntry(number, entry);
    return QString::fromLatin1(entry, 8);
}

} // namespace PageNumber

namespace {

// Calls f(number) for every page entry of the open folder, in listing
// order. The entry's type comes from the listing; only a file system that
// does not report it costs a stat per entry.
template <typename F> void forEachEntry(int folderFd, F f, int *entries = nullptr)
{
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);
    int listed = 0;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *n = entry->d_name;
        if (!(n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))))
            ++listed;
        const int number = PageNumber::ofName(entry->d_name);
        if (number == 0)
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            f(number);
    }
    ::closedir(dir);
    if (entries)
        *entries = listed;
}

// How many read page files wait to be closed together: far below the
// usual limit of 1,024 open files, and enough that the closing is a small
// part of a scan.
constexpr std::size_t kCloseBatch = 32;

} // namespace

namespace PageScan {

SystemCalls &systemCalls()
{
    static SystemCalls calls{
        [](int folderFd, const char *name, int flags) { return ::openat(folderFd, name, flags); },
        [](std::function<void()> work) { return std::jthread(std::move(work)); },
    };
    return calls;
}

} // namespace PageScan

PageFolder::PageFolder(const QString &folder)
{
    if (!folder.isEmpty())
        m_fd = FolderHandles::listBelowRoot(folder).release();
}

PageFolder::PageFolder(UniqueFd folder) : m_fd(folder.release()) {}

std::unique_ptr<PageFolder> PageFolder::openAgain() const
{
    if (m_fd < 0)
        return nullptr;
    // Not a dup: that shares the place of a listing made through it.
    UniqueFd fd(PageScan::systemCalls().openAt(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return nullptr;
    return std::unique_ptr<PageFolder>(new PageFolder(std::move(fd)));
}

PageFolder::~PageFolder()
{
    closeReleased();
    if (m_fd >= 0)
        ::close(m_fd);
}

int PageFolder::openPage(int number) const
{
    char name[9];
    PageNumber::toEntry(number, name);
    // O_NONBLOCK: a FIFO named like a page must not hang the scan.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const auto &openAt = PageScan::systemCalls().openAt;
    int fd = openAt(m_fd, name, flags);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && !m_released.empty()) {
        // The files waiting to be closed use up the open-file limit.
        closeReleased();
        fd = openAt(m_fd, name, flags);
    }
    return fd;
}

void PageFolder::release(int fd) const
{
    if (m_released.capacity() == 0)
        m_released.reserve(kCloseBatch);
    m_released.push_back(fd);
    if (m_released.size() >= kCloseBatch)
        closeReleased();
}

void PageFolder::closeReleased() const
{
    // Every number of a run of held descriptors is held here, so none of
    // them belongs to another part of the program and one call closes the
    // run. A number in between that is not ours (another file opened at the
    // time) only splits the runs.
    std::sort(m_released.begin(), m_released.end());
    for (std::size_t first = 0; first < m_released.size();) {
        std::size_t last = first;
        while (last + 1 < m_released.size() && m_released[last + 1] == m_released[last] + 1)
            ++last;
        if (last == first ||
            ::close_range(unsigned(m_released[first]), unsigned(m_released[last]), 0) != 0) {
            for (std::size_t i = first; i <= last; ++i)
                ::close(m_released[i]);
        }
        first = last + 1;
    }
    m_released.clear();
}

std::vector<int> PageFolder::pages(int *entries) const
{
    std::vector<int> numbers;
    if (entries)
        *entries = 0;
    if (m_fd < 0)
        return numbers;
    forEachEntry(m_fd, [&](int number) { numbers.push_back(number); }, entries);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

namespace {

int labelOfOpenFile(int fd)
{
    char value[8];
    const ssize_t n = ::fgetxattr(fd, fileLabelAttribute().constData(), value, sizeof value);
    if (n != 1 || value[0] < '0' || value[0] > '7')
        return 0;
    return value[0] - '0';
}

} // namespace

bool PageFolder::readOpenPage(int fd, qsizetype size, QByteArray &buffer)
{
    // The size is known: one read fills the buffer; a file that shrank
    // meanwhile ends at the short read's end of file.
    buffer.resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.data() + done, size_t(size - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            buffer.resize(0);
            return false;
        }
        done += n;
    }
    buffer.resize(done);
    return true;
}

bool PageFolder::read(int number, QByteArray &buffer, int *label) const
{
    buffer.resize(0);
    if (label)
        *label = 0;
    if (m_fd < 0)
        return false;
    const int fd = openPage(number);
    if (fd < 0)
        return false;
    struct stat info;
    bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (good && label)
        *label = labelOfOpenFile(fd);
    if (good)
        good = readOpenPage(fd, qsizetype(info.st_size), buffer);
    release(fd);
    return good;
}

PageFolder::Marked PageFolder::readIfMarked(int number, QByteArray &buffer, int *label) const
{
    buffer.resize(0);
    if (label)
        *label = 0;
    if (m_fd < 0)
        return Marked::No;
    const int fd = openPage(number);
    if (fd < 0) {
        // Gone since the listing, or a link put in its place: no page. Any
        // other failure hides a page that may well be checked.
        return errno == ENOENT || errno == ELOOP ? Marked::No : Marked::Unreadable;
    }
    // The mark first: most pages have none and cost no more than this.
    const int mark = labelOfOpenFile(fd);
    Marked result = Marked::No;
    if (mark > 0) {
        struct stat info;
        if (::fstat(fd, &info) != 0)
            result = Marked::Unreadable;
        else if (S_ISREG(info.st_mode))
            result = readOpenPage(fd, qsizetype(info.st_size), buffer) ? Marked::Read : Marked::Unreadable;
    }
    release(fd);
    if (label && result == Marked::Read)
        *label = mark;
    return result;
}

int PageFolder::label(int number) const
{
    if (m_fd < 0)
        return 0;
    const int fd = openPage(number);
    if (fd < 0)
        return 0;
    struct stat info;
    const int value = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? labelOfOpenFile(fd) : 0;
    release(fd);
    return value;
}

bool PageIndex::Stamp::operator==(const Stamp &o) const
{
    return exists == o.exists && device == o.device && inode == o.inode &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

PageIndex::PageIndex(const QString &folder) : m_folder(folder) {}

PageIndex::Stamp PageIndex::currentStamp() const
{
    return stampOf(m_folder);
}

PageIndex::Stamp PageIndex::stampOf(const QString &folder)
{
    Stamp stamp;
    struct stat info;
    // Inside the data root the entry itself is looked at: a link in the
    // folder's place is no folder of the diary's.
    if (folder.isEmpty() ||
        (FolderHandles::isBelowRoot(folder) ? FolderHandles::statBelowRoot(folder, &info)
                                            : ::stat(QFile::encodeName(folder).constData(), &info)) != 0 ||
        !S_ISDIR(info.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

namespace {

// A folder stamp this close to the clock may be shared by a change that
// comes after the listing in the same tick of the file system's clock.
bool isRecent(const timespec &stamp)
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = (long long)(now.tv_sec - stamp.tv_sec) * 1000000000LL + (now.tv_nsec - stamp.tv_nsec);
    return ns < 100000000LL; // 0.1 s, well above any file system's clock tick
}

} // namespace

PageIndex::EarlyListing &PageIndex::earlyListing()
{
    static EarlyListing early;
    return early;
}

std::shared_future<PageIndex::Listing> PageIndex::listOnThread(const QString &folder)
{
    try {
        return std::async(std::launch::async, [folder] {
                   Listing listing;
                   listing.stamp = stampOf(folder);
                   listing.numbers = PageFolder(folder).pages();
                   // Judged as the listing ends, as a listing made in the
                   // query judges it.
                   listing.recent = listing.stamp.exists && isRecent(listing.stamp.modified);
                   return listing;
               })
            .share();
    } catch (const std::system_error &) {
        // No thread to be had: the first query lists the folder itself.
        return {};
    }
}

void PageIndex::listEarly(const QString &folder)
{
    if (folder.isEmpty())
        return;
    EarlyListing &early = earlyListing();
    const std::lock_guard<std::mutex> hold(early.mutex);
    early.folder = folder;
    early.listing = listOnThread(folder);
}

void PageIndex::listAhead()
{
    takeListingAhead();
    {
        EarlyListing &early = earlyListing();
        const std::lock_guard<std::mutex> hold(early.mutex);
        if (early.listing.valid() && early.folder == m_folder) {
            m_ahead = std::exchange(early.listing, {});
            early.folder.clear();
            return;
        }
    }
    m_ahead = listOnThread(m_folder);
}

void PageIndex::takeListingAhead() const
{
    if (!m_ahead.valid())
        return;
    const std::shared_future<Listing> ahead = std::exchange(m_ahead, {});
    const Listing &listing = ahead.get();
    m_numbers = listing.numbers;
    ++m_listings;
    m_stamp = listing.stamp;
    m_loaded = true;
    m_racy = listing.recent && !(listing.stamp == m_ownStamp);
}

void PageIndex::invalidate()
{
    takeListingAhead();
    m_loaded = false;
}

const std::vector<int> &PageIndex::numbers() const
{
    takeListingAhead();
    const Stamp now = currentStamp();
    if (m_loaded && !m_racy && now == m_stamp)
        return m_numbers;
    m_numbers = PageFolder(m_folder).pages();
    ++m_listings;
    m_stamp = now;
    m_loaded = true;
    m_racy = now.exists && isRecent(now.modified) && !(now == m_ownStamp);
    return m_numbers;
}

void PageIndex::ownChange(int number, bool added)
{
    takeListingAhead();
    // Only a set known to be current is patched; otherwise the next query
    // lists the folder, which sees this change too.
    if (!m_loaded || m_racy) {
        m_loaded = false;
        m_ownStamp = currentStamp();
        return;
    }
    const auto at = std::lower_bound(m_numbers.begin(), m_numbers.end(), number);
    const bool present = at != m_numbers.end() && *at == number;
    if (added && !present)
        m_numbers.insert(at, number);
    else if (!added && present)
        m_numbers.erase(at);
    m_stamp = currentStamp();
    m_ownStamp = m_stamp;
}

void PageIndex::beforeOwnChange()
{
    takeListingAhead();
    if (m_loaded && !(currentStamp() == m_stamp))
        m_loaded = false;
}

void PageIndex::pageWritten(int number)
{
    ownChange(number, true);
}

void PageIndex::pageRemoved(int number)
{
    ownChange(number, false);
}
