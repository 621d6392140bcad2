// Latency of the progress store: a Set is one committed, synced SQLite transaction; a Get is a
// lookup in the copy kept in memory.
#include "engine/runtime/Log.hpp"
#include "engine/store/IntStore.hpp"
#include "support/TempFolder.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kKeys[] = {"TotalMoney", "SavedLevel", "Level", "Tutorial", "SelectedObject[0]",
                             "SelectedObject[1]", "SelectedObject[2]", "StartScene"};

void BM_StoreSet(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    auto store = pt::IntStore::Open(folder.path(), log);
    int32_t value = 0;
    for (auto _ : state) {
        const bool saved = store->Set(kKeys[value % std::size(kKeys)], value);
        benchmark::DoNotOptimize(saved);
        ++value;
    }
}
BENCHMARK(BM_StoreSet)->Unit(benchmark::kMicrosecond);

void BM_StoreGet(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    auto store = pt::IntStore::Open(folder.path(), log);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKeys)); ++i) store->Set(kKeys[i], i);
    size_t i = 0;
    for (auto _ : state) {
        auto found = store->Get(kKeys[i++ % std::size(kKeys)]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StoreGet)->Unit(benchmark::kNanosecond);

void BM_StoreOpen(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    {
        auto store = pt::IntStore::Open(folder.path(), log);
        for (int i = 0; i < state.range(0); ++i) store->Set("Item_" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto store = pt::IntStore::Open(folder.path(), log);
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_StoreOpen)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
