// Start-up cost of the saved drawings: the 66 tracing modules reading and checking stored
// drawings of a given size, and one drawing's byte form each way.
#include "app/core/Scaler.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A drawing of n points, strokes of ten points each.
std::shared_ptr<PlotData> drawingOf(int n) {
    auto d = PlotData::plotDataWithProps(12, 1, 1024, 768, 0.8);
    // The last argument is false at i = 0, 10, 20 and so on, which starts a stroke: 500 points
    // make 50 strokes.
    for (int i = 0; i < n; ++i)
        d->addPoint(100 + i * 0.37, 200 + (i % 50) * 1.9, i % 10 != 0);
    return d;
}

// Gives c00 to c47 and d00 to d17, 48 + 18 = 66 keys, with a zero put in front of numbers below
// 10.
std::vector<std::string> tracingKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 48; ++i)
        keys.push_back(std::string(i < 10 ? "c0" : "c").append(std::to_string(i)));
    for (int i = 0; i < 18; ++i)
        keys.push_back(std::string(i < 10 ? "d0" : "d").append(std::to_string(i)));
    return keys;
}

// Has to run before the first module is made, so that the data folder is already the emptied
// temporary one. The static flag keeps a later call from deleting what was stored since.
void useBenchDataFolder() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "pelmora-content-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    PlotData::registerStoredClass();
    // The same 1024 x 768 that drawingOf passes to its drawings.
    Scaler::stageW = 1024;
    Scaler::stageH = 768;
    Scaler::defaultCoordSpaceFactor = 1;
    done = true;
}

void BM_TracingModulesReadTheirDrawings(benchmark::State& state) {
    useBenchDataFolder();
    const auto keys = tracingKeys();
    auto drawing = drawingOf(int(state.range(0)));
    // Untimed: stores a finished drawing under each key for the timed loop to find.
    for (const auto& key : keys) {
        CursiveModule m(key, nullptr);
        m.setComplete(true);
        m.setPlotData(drawing);
    }
    for (auto _ : state) {
        // Each module is a temporary built anew from its key, so nothing carries over in memory.
        // Each true adds 1, and a sum below 66 means that some module did not find its stored
        // state.
        size_t complete = 0;
        for (const auto& key : keys)
            complete += CursiveModule(key, nullptr).complete();
        if (complete != keys.size()) state.SkipWithError("a drawing did not read back");
    }
    state.counters["modules"] = double(keys.size());
}

void BM_DrawingBytesRoundTrip(benchmark::State& state) {
    auto drawing = drawingOf(int(state.range(0)));
    for (auto _ : state) {
        // One pass goes both ways, so the time is that of writing and reading together.
        auto back = PlotData::fromBytes(drawing->toBytes());
        benchmark::DoNotOptimize(back->pts.data());
    }
}

} // namespace

BENCHMARK(BM_TracingModulesReadTheirDrawings)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingBytesRoundTrip)->Arg(500)->Arg(3000)->Unit(benchmark::kMicrosecond);
