// The global pool's first load, headless as the app runs it (spread over the engine's frames),
// next to decoding the same PNG and mp3 files on their own: the floor. Assets come from
// PELMORA_BENCH_ASSETS, else the build's own assets folder. Run each benchmark in a process of
// its own (--benchmark_filter) for its peak memory.
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/InstallFolder.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string assetsDir() {
    if (const char* dir = std::getenv("PELMORA_BENCH_ASSETS")) return dir;
    return (fs::path(runtime::InstallFolder::path()) / ".." / "assets").lexically_normal();
}

// A headless runtime, measured as a desktop window (variant 1) or a phone (variant 2).
void setUp(bool phone) {
    static bool initialised = false;
    if (!initialised) {
        runtime::Options o;
        o.headless = true;
        o.assetsDir = assetsDir();
        o.dataDir = fs::temp_directory_path() / "pelmora-bench-pool";
        runtime::Runtime::ref().init(o);
        runtime::SoundSystem::ref();
        initialised = true;
    }
    DeviceInfo& d = DeviceInfo::ref();
    d.deviceType = phone ? DeviceInfo::TYPE_MOBILE : DeviceInfo::TYPE_DESKTOP;
    d.densityFactor = phone ? 3 : 1;
    d.screenSizePx = phone ? Rect{0, 0, 1920, 1080} : Rect{0, 0, 1024, 768};
    d.screenSizePt = phone ? Rect{0, 0, 640, 360} : Rect{0, 0, 1024, 768};
    Scaler::ref().setup(d.screenSizePt.width, d.screenSizePt.height);
}

// "VmHWM:" (peak) or "VmRSS:" (now) of this process, in MB.
double rssMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
    return 0;
}

// The images and sounds that the pool's load list names, for the device in force.
void poolFiles(std::vector<std::string>& images, std::vector<std::string>& sounds) {
    for (const auto& item : AssetPool::loadList()) {
        if (item.kind == AssetPool::LoadItem::Kind::Atlas) {
            for (const std::string& name : {item.path[0], item.path[0] + "-ui"})
                images.push_back(AssetMan::buildAssetPath(
                    Config::ASSET_TEXTUREATLAS_DIR,
                    Scaler::ref().appendAtlasScaleVariantToFilename(name + ".atf")));
        } else if (item.kind == AssetPool::LoadItem::Kind::Folder) {
            std::vector<std::string_view> e(item.path.begin(), item.path.end());
            std::error_code ec;
            for (const auto& f : fs::directory_iterator(AssetMan::buildAssetPath(e), ec))
                sounds.push_back(f.path().string());
        }
    }
}

void BM_GlobalPoolFirstLoad(benchmark::State& state) {
    setUp(state.range(0) == 1);
    auto& rt = runtime::Runtime::ref();
    display::RuntimeEngine engine(DeviceInfo::ref().screenSizePt.width,
                                  DeviceInfo::ref().screenSizePt.height, 0);
    engine.start();
    auto& pool = AssetPool::ref();
    double base = rssMb("VmRSS:");
    int frames = 0;
    for (auto _ : state) {
        bool done = false;
        pool.initialLoad([&](double p) { done = p >= 1; });
        while (!done) {
            rt.step();
            ++frames;
        }
        state.PauseTiming();
        if (pool.getSoundNames().empty())
            state.SkipWithError("no sounds: see PELMORA_BENCH_ASSETS");
        pool.purge();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["peak_rss_MB"] = rssMb("VmHWM:");
    state.counters["growth_MB"] = rssMb("VmHWM:") - base;
}

void BM_FloorDecodeSameFiles(benchmark::State& state) {
    setUp(state.range(0) == 1);
    std::vector<std::string> images, sounds;
    poolFiles(images, sounds);
    double base = rssMb("VmRSS:");
    for (auto _ : state) {
        std::vector<std::shared_ptr<display::Texture>> decoded;
        std::vector<std::shared_ptr<runtime::Sound>> heard;
        for (const auto& path : images)
            decoded.push_back(display::Texture::fromFile(path));
        for (const auto& path : sounds)
            heard.push_back(runtime::Sound::load(path));
        benchmark::DoNotOptimize(decoded.data());
        benchmark::DoNotOptimize(heard.data());
    }
    state.counters["files"] = double(images.size() + sounds.size());
    state.counters["peak_rss_MB"] = rssMb("VmHWM:");
    state.counters["growth_MB"] = rssMb("VmHWM:") - base;
}

} // namespace

BENCHMARK(BM_GlobalPoolFirstLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorDecodeSameFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Once in a fresh process: the true first load, with nothing decoded before it.
BENCHMARK(BM_GlobalPoolFirstLoad)
    ->Name("BM_GlobalPoolFirstLoadOnce")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FloorDecodeSameFiles)
    ->Name("BM_FloorDecodeSameFilesOnce")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
