#pragma once

#include "platform/date.h"

#include <QString>

#include <functional>
#include <optional>

// The figures of the statistics window, from the page files only: items
// whose names are not page names are neither counted nor taken as the
// first or last day.
struct DiaryStats
{
    int pages = 0;
    qint64 total = 0;     // characters of all pages, line breaks included
    int longest = 0;
    int shortest = 999999;
    QString longestDate;  // short date, " a.o.d." when a later page tied
    QString shortestDate;
    Date firstDay;
    Date lastDay;
    qint64 days = 0;      // first day to today, both counted
};

// Scans diaryFolder. progress(i, itemCount) is called at every 30th item
// (items counted whether pages or not). No page at all gives nullopt.
std::optional<DiaryStats> computeDiaryStats(const QString &diaryFolder, const Date &today,
                                            const std::function<void(int, int)> &progress = {});

// The nine value lines beside the labels, each ending in CR.
QString diaryStatsText(const DiaryStats &stats, const QString &title, const QString &author);

// The labels beside them, and the value text before anything is counted.
QString diaryStatsLabels();
QString diaryStatsEmptyText();
