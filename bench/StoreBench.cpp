// One committed store write: median and 99th percentile of single writes.
#include "platform/runtime/KeyValueStore.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

// Times single writes to a store in a newly emptied temporary folder, keeping one microsecond
// sample per write so that percentiles can be reported beside the library's mean.
void BM_StoreWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "pelmora-store-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runtime::KeyValueStore db((dir / "store.db").string());
    std::vector<double> us;
    double i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The counter gives each write a new value under the same key.
        db.set("mod-22-c00", "complete", i++);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    // The percentiles are read by index, so the samples must be in order: 2000 of them give
    // indexes 1000 and 1980.
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

} // namespace

BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Iterations(2000);
