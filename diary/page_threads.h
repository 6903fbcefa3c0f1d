#pragma once

#include "diary/page_folder.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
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

// Runs `work(pages, here)` on `threads` threads at once and returns once
// every one has returned. The calling thread's call gets `own` and `here`
// true (it alone may talk to the windows or ask whether to stop); each
// other thread gets a handle of its own on `diaryFolder`.
template <typename Work>
void onPageThreads(const QString &diaryFolder, const PageFolder &own, std::size_t threads, Work &&work)
{
    std::vector<std::unique_ptr<PageFolder>> folders;
    std::vector<std::jthread> helpers; // joined before their folders close
    for (std::size_t t = 1; t < threads; ++t) {
        folders.push_back(std::make_unique<PageFolder>(diaryFolder));
        helpers.emplace_back([&work, pages = folders.back().get()] { work(*pages, false); });
    }
    work(own, true);
}
