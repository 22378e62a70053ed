// The grid sort on a crafted order against a shuffled one: McIlroy's adversary
// drives a middle-pivot quicksort to n * n / 4 comparisons; the sort must stay
// within a few times the shuffled time.
//   plevo_bench --benchmark_filter=Crafted\|Shuffled

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/QuickSortAdversary.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/dates/Labels.h"
#include "data/events/Settings.h"
#include "data/views/Views.h"

namespace {

using namespace plevo;

constexpr int kRows = 300000;

// Key values 0..n-1, in the crafted order or shuffled.
const std::vector<int>& KeyValues(bool crafted)
{
    static std::map<bool, std::vector<int>> values;
    std::vector<int>& v = values[crafted];
    if (v.empty()) {
        v = test::GridSortAdversary(kRows).Keys();
        if (!crafted)
            std::shuffle(v.begin(), v.end(), std::mt19937(1961));
    }
    return v;
}

// Distinct dates in the order of their values: 28 days, 12 months, years from 1000.
struct Date {
    int day, month, year;
};
Date DateOf(int value)
{
    return {1 + value % 28, 1 + value / 28 % 12, 1000 + value / (28 * 12)};
}

void SortGrid(benchmark::State& state, bool crafted)
{
    const std::vector<int>& values = KeyValues(crafted);
    GridTable grid;
    grid.SetColCount(2);
    grid.SetFixedRows(1);
    grid.SetRowCount(kRows + 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < kRows; ++row) {
            const Date d = DateOf(values[static_cast<std::size_t>(row)]);
            grid.SetCell(0, row + 1, std::to_string(row));
            grid.SetCell(1, row + 1, MakeSortKey({static_cast<std::uint16_t>(d.day), static_cast<std::uint16_t>(d.month), d.year}));
        }
        state.ResumeTiming();
        grid.SortByColumn(1, true);
    }
}

// The keyword search over event lines "d/m/y %zzz" in the crafted order: what
// a shared event file can do to anyone who searches it.
void SearchAll(benchmark::State& state, bool crafted)
{
    static std::map<bool, std::unique_ptr<EventStore>> stores;
    auto& store = stores[crafted];
    if (!store) {
        store = std::make_unique<EventStore>();
        for (const int value : KeyValues(crafted)) {
            const Date d = DateOf(value);
            store->push_back(std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year) + " %zzz");
        }
    }
    const DisplaySettings settings;
    GridTable grid;
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchKeyword(grid, *store, settings, "zzz", true).count);
}

void BM_GridSortShuffled(benchmark::State& state) { SortGrid(state, false); }
void BM_GridSortCrafted(benchmark::State& state) { SortGrid(state, true); }
void BM_SearchAllShuffled(benchmark::State& state) { SearchAll(state, false); }
void BM_SearchAllCrafted(benchmark::State& state) { SearchAll(state, true); }

BENCHMARK(BM_GridSortShuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortCrafted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllShuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllCrafted)->Unit(benchmark::kMillisecond);

} // namespace
