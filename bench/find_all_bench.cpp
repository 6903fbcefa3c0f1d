// Find-all over a diary of 11,000 generated pages (about 30 years).
#include "app/page_names.h"
#include "diary/page_store.h"
#include "find/page_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Holds one generated diary in a temporary folder; QTemporaryDir removes the folder and every page
// in it when the object is destroyed.
struct GeneratedDiary
{
    QTemporaryDir root;
    QString diary;
    QString data;

    GeneratedDiary()
    {
        QDir(root.path()).mkpath(u"Diary"_s);
        QDir(root.path()).mkpath(u"Data"_s);
        diary = root.filePath(u"Diary"_s);
        data = root.filePath(u"Data"_s);
        PageStore store(diary, data);
        Date day = Date::fromYmd(1996, 1, 1);
        // 11,000 consecutive days from 1 January 1996, one page each, four identical lines per
        // page.
        for (int i = 0; i < 11000; ++i, day = day.addDays(1)) {
            QString body = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄った。\n"_s.repeated(4);
            // Every 37th page (i = 0, 37, …, 10989) gets the searched word, so 298 of the 11,000
            // pages hold a hit.
            if (i % 37 == 0)
                body += u"夕方、桜の花を見た。"_s;
            store.write(day, body);
        }
    }
};

GeneratedDiary &generatedDiary()
{
    // Built on the first call, before either benchmark's timing loop starts, so page generation is
    // never timed and both benchmarks search the same pages.
    static GeneratedDiary diary;
    return diary;
}

void BM_FindAll11000Pages(benchmark::State &state)
{
    GeneratedDiary &g = generatedDiary();
    // The store is opened outside the loop, so each timed iteration measures the search alone.
    PageStore store(g.diary, g.data);
    for (auto _ : state) {
        const FindAllResult r = findAll(store, {u"桜"_s, FindScope::AllPages, {}, false});
        benchmark::DoNotOptimize(r.hits.size());
    }
}
BENCHMARK(BM_FindAll11000Pages)->Unit(benchmark::kMillisecond);

void BM_FindNextList11000Pages(benchmark::State &state)
{
    GeneratedDiary &g = generatedDiary();
    PageStore store(g.diary, g.data);
    for (auto _ : state)
        benchmark::DoNotOptimize(makeFindNextList(store, u"桜"_s, FindScope::AllPages).size());
}
BENCHMARK(BM_FindNextList11000Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
