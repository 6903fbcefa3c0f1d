#include "holidays/holiday_rules.h"

#include <benchmark/benchmark.h>

// The year calendar asks for every day of the year it draws, the month
// calendar for every day of its month: a whole year should cost well under
// a frame.
static void BM_PHCheckWholeYear(benchmark::State &state)
{
    const HolidayRules rules;
    const Date first = Date::fromYmd(2024, 1, 1);
    for (auto _ : state) {
        qsizetype found = 0;
        for (int d = 0; d < 366; ++d)
            found += rules.PHCheck(first.addDays(d), u"0119502039").size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PHCheckWholeYear);

BENCHMARK_MAIN();
