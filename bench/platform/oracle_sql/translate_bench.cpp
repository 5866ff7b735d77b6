// Translation time of the largest statement the system sends
// (Q_RelEntrTotalPorHabilit): cold (parse, resolve, plan, emit) and cached
// (a lookup by text, as when the entries are reopened for each order).
// Medians: --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "fixture.h"
#include "shipped_statements.h"

#include <benchmark/benchmark.h>

namespace {

using namespace oracle_sql;

void BM_TranslateCold(benchmark::State &state)
{
    testing::FixtureCatalog catalog;
    Translator translator(catalog);
    for (auto _ : state) {
        translator.clearCache();
        benchmark::DoNotOptimize(translator.translate(shipped::relEntrTotalPorHabilit()));
    }
}
BENCHMARK(BM_TranslateCold)->Unit(benchmark::kMicrosecond);

void BM_TranslateCached(benchmark::State &state)
{
    testing::FixtureCatalog catalog;
    Translator translator(catalog);
    translator.translate(shipped::relEntrTotalPorHabilit());
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(shipped::relEntrTotalPorHabilit()));
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
