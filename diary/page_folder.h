#pragma once

#include "platform/calls_guard.h"
#include "platform/date.h"

#include <QByteArray>
#include <QString>

#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

class UniqueFd;

// Pages by number: a PageName read as the decimal YYYYMMDD (20240302).
// Walking a diary of decades by these numbers needs no string per page.
namespace PageNumber {
// The number of a NUL-terminated directory entry name that is a PageName
// (8 ASCII digits, a real day strictly between 19000000 and 20990000), else 0.
int ofName(const char *name);
int ofDate(const Date &date);
Date toDate(int number);
QString toName(int number);
// The entry name of a number, NUL-terminated, written into `out`.
void toEntry(int number, char out[9]);
} // namespace PageNumber

// One diary folder opened once and read by raw bytes. Every page is opened
// relative to the open folder and never through a link, with one fstat; no
// path string is built and nothing is decoded, so a scan over every page
// costs about what reading the files costs. Only regular files with a valid
// PageName are pages: folders, links, hidden files and the page writer's
// temporary files are passed over. The page files it read stay open in
// runs of up to 32 and are closed a run at a time (and all of them when
// the object goes), so keep the object for the length of one scan.
class PageFolder
{
public:
    explicit PageFolder(const QString &folder);
    ~PageFolder();
    PageFolder(const PageFolder &) = delete;
    PageFolder &operator=(const PageFolder &) = delete;

    // The folder could be opened (a missing folder is an empty diary).
    bool isOpen() const { return m_fd >= 0; }

    // A handle of its own on this same folder, for a scan on another
    // thread: opened from this one's handle, never by the path again, so
    // it reads the folder this one listed even when the folder was renamed
    // or replaced since. Null when none can be had (no folder open here,
    // no descriptor left).
    std::unique_ptr<PageFolder> openAgain() const;

    // The pages of the folder, ascending. One listing. `entries` (when
    // given) receives the number of all items listed, pages or not.
    std::vector<int> pages(int *entries = nullptr) const;

    // The page's bytes, replacing what `buffer` held (its room is reused).
    // False for a missing page, one that is no regular file, or a read error.
    // `label` (when given) receives the page's check-mark label, read from
    // the same open file (0 when the page could not be opened).
    bool read(int number, QByteArray &buffer, int *label = nullptr) const;

    // The page's check-mark label, 0…7; 0 when it has none or is no page.
    int label(int number) const;

    enum class Marked
    {
        No,         // no check mark, or no page file of that name
        Read,       // checked, and its bytes are in the buffer
        Unreadable, // could not be opened or read: whether it is checked is not known
    };
    // The page's bytes when it carries a check mark, replacing what `buffer`
    // held; the mark and the text come from one open file. An unchecked
    // page is opened for its mark only: a scan for the few checked pages
    // must not cost a read of the whole diary. `label` (when given)
    // receives the mark, 0 unless the page was read.
    Marked readIfMarked(int number, QByteArray &buffer, int *label = nullptr) const;

private:
    explicit PageFolder(UniqueFd folder);
    int openPage(int number) const;
    // The rest of the regular file open at fd (of that size) into buffer.
    static bool readOpenPage(int fd, qsizetype size, QByteArray &buffer);
    // Hands over a page file that was read. Closing a run of descriptors
    // takes one system call, so the files are closed a batch at a time.
    void release(int fd) const;
    void closeReleased() const;

    int m_fd = -1;
    mutable std::vector<int> m_released;
};

// The calls of the page scans that fail for reasons a test cannot bring
// about as root (a page or a folder handle that cannot be opened, no thread
// to be had), replaceable by tests so that these failures run the same as
// root and as a user.
namespace PageScan {
struct SystemCalls
{
    // openat(2): each page, and each reading thread's handle on the folder.
    std::function<int(int folderFd, const char *name, int flags)> openAt;
    // A thread running `work`; throws std::system_error when none can be
    // had, as the thread's constructor does.
    std::function<std::jthread(std::function<void()> work)> startThread;
};
// The calls in force; tests change fields and restore them with the guard.
SystemCalls &systemCalls();

using SystemCallsGuard = CallsGuardOf<SystemCalls, &systemCalls>;
} // namespace PageScan

// The page numbers of a diary folder, kept between queries. It is listed
// once and then only when the folder's change stamp moved (a page made or
// deleted behind the program's back); the store's own writes and deletions
// update it in place. So the first, last, next and previous page cost one
// stat of the folder, however many pages the diary holds.
class PageIndex
{
public:
    explicit PageIndex(const QString &folder);

    // Ascending page numbers, listed again first when the folder changed.
    const std::vector<int> &numbers() const;

    // Starts listing the folder on a thread of its own, so that the listing
    // of a diary of decades runs while the start builds its window. The
    // next query or change takes that listing, waiting for it if it is not
    // done, and it answers exactly as a listing made then would: the folder
    // changed since it began is listed again.
    void listAhead();

    // Starts listing `folder` on a thread before anything else of the
    // program is made; the index of that folder takes it over at its first
    // listAhead(), and checks it then as any listing made ahead.
    static void listEarly(const QString &folder);

    // The store is about to write or delete a page: a change made behind its
    // back since the last look must not be taken for its own.
    void beforeOwnChange();
    // The store wrote or deleted this page itself.
    void pageWritten(int number);
    void pageRemoved(int number);
    // The next query lists the folder again.
    void invalidate();
    // How many times the folder was listed so far.
    int listingCount() const { return m_listings; }

private:
    struct Stamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp &other) const;
    };
    struct Listing
    {
        Stamp stamp; // taken before the listing began
        bool recent = false;
        std::vector<int> numbers;
    };
    static Stamp stampOf(const QString &folder);
    Stamp currentStamp() const;
    void ownChange(int number, bool added);
    void takeListingAhead() const;
    static std::shared_future<Listing> listOnThread(const QString &folder);
    struct EarlyListing
    {
        std::mutex mutex;
        QString folder;
        std::shared_future<Listing> listing;
    };
    static EarlyListing &earlyListing();

    QString m_folder;
    mutable std::vector<int> m_numbers;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    // The folder changed so shortly before it was listed that a change in
    // the same clock tick could carry the same stamp: list it once more.
    mutable bool m_racy = false;
    // The folder's stamp right after the store's own last change. A listing
    // whose stamp is that one is not racy: a change behind the store's back
    // in the tick of its own write is hidden as much from the patched set,
    // and taking it for racy would list the folder again after every save.
    Stamp m_ownStamp;
    mutable int m_listings = 0;
    // A listing running on another thread (shared, as a store may be copied).
    mutable std::shared_future<Listing> m_ahead;
};
