#pragma once

#include "platform/date.h"
#include "platform/work_step.h"

#include <QString>

#include <functional>

class PageStore;

// What a bulk change of the check marks did. Only marks really written are
// counted; a page whose label could not be written counts as failed.
struct MarkChanges
{
    int removed = 0;
    int added = 0;
    int failed = 0;
};

// Called before an item is touched: its position among the page files
// (from 1) and their number, for the progress display.
using MarkProgress = std::function<void(int step, int total)>;
// Called for every page whose label was written, so its month list cache
// can be dropped.
using MarkWritten = std::function<void(const Date &page)>;

// Takes the mark off every marked page. Only page files are visited:
// folders, links and files that are no page stay as they are. The progress
// steps only at the marked pages. `step` is asked at every page, so the
// windows are answered meanwhile, but its answer is not followed: a bulk
// change runs to its end. Cut short, it would leave the marks a mix of old
// and new that neither command gives back (turned over again, the mix is
// turned over), so a quit asked for meanwhile runs after it.
MarkChanges clearAllMarks(const PageStore &store, const MarkProgress &progress, const MarkWritten &written,
                          WorkStep *step = nullptr);
// Takes the mark off every marked page and puts it on every other page.
MarkChanges invertAllMarks(const PageStore &store, const MarkProgress &progress, const MarkWritten &written,
                           WorkStep *step = nullptr);

// The notices the two commands end with.
QString clearMarksNotice(const MarkChanges &changes);
QString invertMarksNotice(const MarkChanges &changes);
