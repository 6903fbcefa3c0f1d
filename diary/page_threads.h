#pragma once

#include "diary/page_folder.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

// Reading thousands of small page files is mostly the system's work per
// file, which runs side by side: the scans of the whole diary read on a few
// threads at once, each with its own handle on the page folder.

// How many threads for `pieces` pieces of work: four at most, and never
// more than the pieces or the cores.
inline std::size_t pageThreadCount(std::size_t pieces)
{
    return std::min<std::size_t>({pieces, 4, std::max(1u, std::thread::hardware_concurrency())});
}

// Runs `work(pages, here)` on up to `threads` threads at once and returns
// once every one has returned. The calling thread's call always runs and
// gets `own` and `here` true (it alone may talk to the windows or ask
// whether to stop); each other thread gets a handle of its own opened from
// `own`'s. A thread whose handle cannot be opened (no descriptor left) or
// that cannot be started is simply not there: the work must be handed out
// as the threads come for it, so that the calling thread alone would do it
// all, and the result is the same however many threads took part.
template <typename Work> void onPageThreads(const PageFolder &own, std::size_t threads, Work &&work)
{
    std::vector<std::unique_ptr<PageFolder>> folders;
    std::vector<std::jthread> helpers; // joined before their folders close
    // Room made first, so that keeping a thread once started cannot fail.
    folders.reserve(threads);
    helpers.reserve(threads);
    for (std::size_t t = 1; t < threads; ++t) {
        std::unique_ptr<PageFolder> pages = own.openAgain();
        if (!pages)
            continue;
        try {
            helpers.push_back(
                PageScan::systemCalls().startThread([&work, folder = pages.get()] { work(*folder, false); }));
        } catch (const std::system_error &) {
            continue;
        }
        folders.push_back(std::move(pages));
    }
    work(own, true);
}

// How many items a run of the work below holds.
inline constexpr int kPageRun = 256;

// Work over `count` items in runs of kPageRun, on up to four threads, taken in
// order: `read(pages, buffer, run, first, end)` does the items [first, end)
// of a run on whichever thread takes it (with that thread's handle and a
// buffer of its own), and `take(run, first, end)` takes them on the calling
// thread, run after run, as soon as each and all before it are read.
template <typename Read, typename Take>
void onPageThreadsInOrder(const PageFolder &own, int count, Read &&read, Take &&take)
{
    const int runs = (count + kPageRun - 1) / kPageRun;
    const auto endOf = [count](int run) { return std::min(count, (run + 1) * kPageRun); };
    std::vector<std::atomic<bool>> done(static_cast<std::size_t>(runs));
    std::atomic<int> next{0};
    int taken = 0;
    const auto takeRead = [&] {
        for (; taken < runs && done[std::size_t(taken)].load(std::memory_order_acquire); ++taken)
            take(taken, taken * kPageRun, endOf(taken));
    };
    onPageThreads(own, pageThreadCount(std::size_t(runs)), [&](const PageFolder &pages, bool here) {
        QByteArray buffer;
        for (int run; (run = next.fetch_add(1)) < runs;) {
            read(pages, buffer, run, run * kPageRun, endOf(run));
            done[std::size_t(run)].store(true, std::memory_order_release);
            if (here)
                takeRead();
        }
    });
    takeRead();
}
