// The frames of a scene that loads a 2048 x 2048 atlas and a song while the screen moves: the
// worst frame of the load next to the other frames, with the files decoded on the frame loop
// (threads 0) and on the decode pool's workers (threads 2). Each frame is spaced to 1/60 s of
// wall time, as in a window, so that the workers have the time between frames.
#include "bench/BenchScreen.hpp"
#include "platform/display/AssetManager.hpp"
#include "platform/display/DecodePool.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/SoundSystem.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

using namespace display;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int W = 1024, H = 768;

// The scene's folder: the atlas (noise over tiles, so that it decodes as slowly as art does),
// its list and the pack's song.
struct SceneFiles {
    std::string dir =
        (std::filesystem::temp_directory_path() / "pelmora-bench-scene-load").string();
    SceneFiles() {
        std::filesystem::create_directories(dir);
        std::mt19937 rng(5);
        std::vector<std::uint32_t> px(2048 * 2048);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (i / 2048 / 64 + i % 2048 / 64) % 2 ? 0xFF20A0C0 : (rng() | 0xFF000000);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 2048, 2048, 32, 2048 * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        IMG_SavePNG(s, (dir + "/scene~2x.png").c_str());
        SDL_FreeSurface(s);
        std::ofstream xml(dir + "/scene~2x.xml");
        xml << "<TextureAtlas imagePath=\"scene~2x.png\">\n";
        for (int i = 0; i < 64; ++i)
            xml << "<SubTexture name=\"t" << i << "\" x=\"" << (i % 8) * 256 << "\" y=\""
                << (i / 8) * 256 << "\" width=\"256\" height=\"256\"/>\n";
        xml << "</TextureAtlas>\n";
        std::filesystem::copy_file(PELMORA_ASSETS_DIR "/audio/music/Toy_March_395777.mp3",
                                   dir + "/song.mp3",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~SceneFiles() { std::filesystem::remove_all(dir); }
};

// What stays on screen: a grid of pictures that moves each frame.
std::shared_ptr<Sprite> movingScene(Stage& stage) {
    static std::vector<std::uint32_t> px(128 * 128, 0xC0FF8040);
    auto tex = Texture::fromPixels(px.data(), 128, 128);
    auto layer = stage.addChild(std::make_shared<Sprite>());
    for (int i = 0; i < 48; ++i) {
        auto img = layer->addChild(std::make_shared<Image>(tex));
        img->setX((i % 8) * 130.0);
        img->setY((i / 8) * 130.0);
    }
    return layer;
}

void BM_SceneLoadFrames(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static SceneFiles files;
    runtime::SoundSystem::ref();
    DecodePool::ref().setThreads(int(state.range(0)));
    BenchScreen screen;
    screen.engine->setFixedClock(false);
    auto layer = movingScene(*screen.engine->stage());
    std::vector<double> loadMs, otherMs;
    for (auto _ : state) {
        AssetManager am(2);
        bool done = false;
        for (int frame = 0; frame < 40 || !done; ++frame) {
            auto start = Clock::now();
            if (frame == 10) {
                am.enqueue(files.dir);
                am.loadQueue([&](double p) { done = p >= 1; });
            }
            layer->setX(frame % 60);
            screen.engine->advanceTime(1.0 / 60);
            screen.engine->render(true);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (frame >= 10 && am.isLoading() ? loadMs : otherMs).push_back(ms);
            if (frame == 10 && !am.isLoading()) loadMs.push_back(ms);
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        benchmark::DoNotOptimize(am.getTexture("t5"));
    }
    std::sort(otherMs.begin(), otherMs.end());
    state.counters["worst_load_frame_ms"] = *std::max_element(loadMs.begin(), loadMs.end());
    state.counters["median_other_frame_ms"] = otherMs[otherMs.size() / 2];
    state.counters["worst_other_frame_ms"] = otherMs.back();
    state.counters["load_frames"] = double(loadMs.size()) / double(state.iterations());
    DecodePool::ref().setThreads(2);
}

} // namespace

BENCHMARK(BM_SceneLoadFrames)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
