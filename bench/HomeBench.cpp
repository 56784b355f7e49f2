// The heaviest frames of the app on the software renderer: the home screen, which draws all
// of itself whenever anything on it moves (the pattern, the carousel, the chest and the badge
// strip), and the settings panning in over it (the home screen, the modal shields and the
// settings in one frame). Each per frame next to drawing the same objects directly with the
// display engine, stopped halfway, slid by hand and drawn with no clock, navigator, scene or
// layout code (the floor). The app runs headless at 1024 x 768 on a returning launch (the
// interface language stored) without adverts. The pack is the build's own, or
// PELMORA_BENCH_ASSETS.
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Home.hpp"
#include "content/scenes/Settings.hpp"
#include "content/scenes/Setup.hpp"
#include "content/scenes/Splash.hpp"
#include "content/sprites/PageScroll.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The app on a store that holds the interface language, stepped to an idle home screen (the
// splash is told to move on as soon as it is in front).
struct App : BenchApp {
    App() : BenchApp("home") {
        // The app is never torn down (its singletons outlive the benchmarks); its folder goes.
        static const fs::path folder = data;
        std::atexit([] { fs::remove_all(folder); });
        fs::create_directories(data);
        runtime::KeyValueStore((data / "store.db").string())
            .set("lang-6", "prefLangKey", std::string("hin"));
        Scenes::SCENE_SPLASH.registerScene<Splash>();
        Scenes::SCENE_HOME.registerScene<Home>();
        Scenes::SCENE_SETTINGS.registerScene<Settings>();
        start({"--ads", "off"});
        runUntilIdleOn("Splash");
        dynamic_cast<Splash&>(*Navi::ref().current()->scene).moveOnActual();
        runUntilIdleOn("Home");
    }
    Home& home() { return dynamic_cast<Home&>(*Navi::ref().current()->scene); }
    PageScroll& strip() { return *home().pageScroll; }
    bool settled() { return strip().floatingIndex() == strip().selectedIndex(); }
    // Sends the carousel to the neighbouring card, back and forth across the first two.
    void startSlide() {
        strip().setSelectedIndex(strip().selectedIndex() == 0 ? 1 : 0);
        step();
    }
    // Opens the settings as the home screen's button does past the parental gate, and steps
    // until the pan is under way.
    void startSettingsPan() {
        if (!Navi::ref().currentSceneIsClass(Scenes::SCENE_HOME)) {
            Navi::ref().dismissModal();
            runUntilIdleOn("Home");
        }
        Navi::ref().openScene(
            Scenes::SCENE_SETTINGS, true,
            std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_RIGHT));
        while (!Navi::ref().tween())
            step();
    }
};

App& app() {
    static App* made = new App;
    return *made;
}

void BM_HomeCarouselFrame(benchmark::State& state) {
    App& a = app();
    for (auto _ : state) {
        if (a.settled()) {
            state.PauseTiming();
            a.startSlide();
            state.ResumeTiming();
        }
        a.step();
    }
    state.counters["drawCalls"] = a.engine().drawCalls();
    while (!a.settled())
        a.step();
}
BENCHMARK(BM_HomeCarouselFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: the strip stopped halfway between the first two cards, slid by hand and drawn.
void BM_DrawHomeFloor(benchmark::State& state) {
    App& a = app();
    const double from = a.strip().floatingIndex();
    a.startSlide();
    while ((a.strip().floatingIndex() - 0.5) * (from - 0.5) > 0)
        a.step();
    PageScroll& strip = a.strip();
    const double x = strip.x(), w = strip.pageW();
    int frame = 0;
    for (auto _ : state) {
        strip.setX(x + w * 0.01 * (frame++ % 20));
        a.engine().render(true);
    }
    state.counters["drawCalls"] = a.engine().drawCalls();
    strip.setX(x);
    while (!a.settled())
        a.step();
}
BENCHMARK(BM_DrawHomeFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_SettingsPanFrame(benchmark::State& state) {
    App& a = app();
    for (auto _ : state) {
        if (!Navi::ref().locked()) {
            state.PauseTiming();
            a.startSettingsPan();
            state.ResumeTiming();
        }
        a.step();
    }
    state.counters["drawCalls"] = a.engine().drawCalls();
    a.runUntilIdleOn("Settings");
    Navi::ref().dismissModal();
    a.runUntilIdleOn("Home");
}
BENCHMARK(BM_SettingsPanFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: the pan stopped halfway, the settings slid by hand and drawn over the home screen.
void BM_DrawSettingsPanFloor(benchmark::State& state) {
    App& a = app();
    a.startSettingsPan();
    while (Navi::ref().tween()->progress() < 0.5)
        a.step();
    Scene& settings = *Navi::ref().next()->scene;
    const double x = settings.x(), W = Scaler::stageW;
    int frame = 0;
    for (auto _ : state) {
        settings.setX(x + W * 0.01 * (frame++ % 20));
        a.engine().render(true);
    }
    state.counters["drawCalls"] = a.engine().drawCalls();
    settings.setX(x);
    a.runUntilIdleOn("Settings");
    Navi::ref().dismissModal();
    a.runUntilIdleOn("Home");
}
BENCHMARK(BM_DrawSettingsPanFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
