// Timings of the page store on a diary of 11,000 pages (about thirty years
// of writing) with a one-year gap. Targets: loading and saving a page and
// the next/previous page across the gap each under a millisecond; the first
// and last page in one listing of the folder.
#include "app/page_names.h"
#include "diary/page_store.h"
#include "platform/folder_handles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times PageStore reads, writes and date lookups on one diary that diary() builds on first use.
// GeneratedDiary writes kPages identical UTF-8 pages, one a day from kStart, skipping every day
// from kGapStart up to kGapEnd, and records the last day it wrote. It then registers the folder as
// the data root with FolderHandles. Each benchmark makes its own PageStore over the Diary and Data
// folders. The gap and last-page benchmarks skip with an error when the store answers with the
// wrong day.
constexpr int kPages = 11000;
const Date kStart = Date::fromYmd(1990, 1, 1);
// No page is written in the year that starts here.
const Date kGapStart = Date::fromYmd(2005, 1, 1);
const Date kGapEnd = Date::fromYmd(2006, 1, 1);

class GeneratedDiary
{
public:
    GeneratedDiary()
    {
        QDir(m_root.path()).mkpath(u"Diary"_s);
        QDir(m_root.path()).mkpath(u"Data"_s);
        const QByteArray text = QString(u"今日は晴れ。散歩をして、本を読んだ。\r"_s).repeated(8).toUtf8();
        int written = 0;
        // The loop counts pages written, not days passed, so the skipped year adds 365 days to the
        // span while the diary still holds kPages pages.
        for (Date d = kStart; written < kPages; d = d.addDays(1)) {
            if (d >= kGapStart && d < kGapEnd)
                continue;
            QFile f(diary() + u'/' + GetDate8Keta(d));
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
            m_last = d;
            ++written;
        }
        // As in the running program, every file is reached from the data
        // root's handle.
        FolderHandles::setDataRoot(FolderHandles::openBelow(m_root.path(), {}), m_root.path());
    }

    QString diary() const { return m_root.filePath(u"Diary"_s); }
    QString data() const { return m_root.filePath(u"Data"_s); }
    Date last() const { return m_last; }

private:
    QTemporaryDir m_root;
    Date m_last;
};

GeneratedDiary &diary()
{
    static GeneratedDiary generated;
    return generated;
}

void BM_LoadPage(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const Date day = Date::fromYmd(2000, 6, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read(day));
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMicrosecond);

void BM_SavePage(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const Date day = Date::fromYmd(2000, 6, 16);
    // The body is read once, outside the loop; 2000-06-16 is a written day, so the body holds the
    // generated text.
    const QString body = store.read(day).body;
    int i = 0;
    for (auto _ : state) {
        // The suffix alternates between 0 and 1, so each save writes a body that differs from the
        // one on disk before it.
        const StoreResult result = store.write(day, body + QString::number(i++ % 2));
        if (!result.ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SavePage)->Unit(benchmark::kMicrosecond);

void BM_NextPageAcrossAYearGap(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const Date from = kGapStart.addDays(-1);
    for (auto _ : state) {
        const auto next = store.GetNextDate(from);
        // From 2004-12-31, the next written page is 2006-01-01, past the whole empty year.
        if (next != kGapEnd)
            state.SkipWithError("wrong page");
    }
}
BENCHMARK(BM_NextPageAcrossAYearGap)->Unit(benchmark::kMicrosecond);

void BM_PrevPageAcrossAYearGap(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state) {
        const auto prev = store.GetPrevDate(kGapEnd);
        if (prev != kGapStart.addDays(-1))
            state.SkipWithError("wrong page");
    }
}
BENCHMARK(BM_PrevPageAcrossAYearGap)->Unit(benchmark::kMicrosecond);

void BM_NextPageOnTheNextDay(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    // 2000-06-16 is written, so the answer lies on the very next day, the short case set against
    // the gap benchmarks.
    const Date from = Date::fromYmd(2000, 6, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetNextDate(from));
}
BENCHMARK(BM_NextPageOnTheNextDay)->Unit(benchmark::kMicrosecond);

void BM_FirstPage(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetFirstDate());
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMicrosecond);

void BM_LastPage(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state) {
        // m_last is the last day the constructor wrote, so this checks the answer as well as its
        // cost.
        if (store.GetLastDate() != diary().last())
            state.SkipWithError("wrong page");
    }
}
BENCHMARK(BM_LastPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
