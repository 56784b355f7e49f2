// The home screen of the real app on the stand-in pack, on the software renderer: one frame
// with the carousel being dragged and the badge strip open (touch, tweens and drawing), next
// to drawing the same display tree without the scene's frame work (the floor); and building
// the screen once its atlas is loaded, up to ready.
#include "app/core/AssetMan.hpp"
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Home.hpp"
#include "content/scenes/Setup.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Options.hpp"
#include "platform/runtime/Runtime.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using runtime::TouchPhase;

// The whole app started on the home screen, its chest opened and the strip spilled.
struct App : BenchApp {
    App() : BenchApp("home-strip") {
        Scenes::SCENE_HOME.registerScene<Home>();
        start({"--scene", "Home", "--ads", "off"});
        while (!home() || Navi::ref().locked())
            step();
        auto& chest = *home()->treasure;
        touch(TouchPhase::Began, chest.key->x(), chest.key->y());
        touch(TouchPhase::Moved, chest.keyChestTargetX, chest.key->y());
        touch(TouchPhase::Ended, chest.keyChestTargetX, chest.key->y());
        for (int i = 0; i < 6 * 60; ++i)
            step();
    }
    static Home* home() { return current<Home>(); }
    void touch(TouchPhase phase, double x, double y) {
        engine().handleTouch(phase, x, y);
        step();
    }
};

App& app() {
    static App* made = new App;
    return *made;
}

// A finger sweeping the carousel back and forth across half a card, one step a frame.
void BM_HomeFrameMidSwipeStripOpen(benchmark::State& state) {
    App& a = app();
    if (!a.home()->badgeListManager->pageScroll) state.SkipWithError("the strip is not open");
    a.engine().handleTouch(TouchPhase::Began, 700, 300);
    int frame = 0;
    for (auto _ : state) {
        const double x =
            700 - 200 * ((frame++ % 40) < 20 ? (frame % 20) / 20.0 : 1 - (frame % 20) / 20.0);
        a.engine().handleTouch(TouchPhase::Moved, x, 300);
        a.step();
    }
    a.touch(TouchPhase::Ended, 700, 300);
}
BENCHMARK(BM_HomeFrameMidSwipeStripOpen)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: the same tree drawn as it stands, no touch, no tweens, no scene callbacks.
void BM_HomeDrawOnlyFloor(benchmark::State& state) {
    App& a = app();
    for (auto _ : state)
        a.engine().render(true);
}
BENCHMARK(BM_HomeDrawOnlyFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

// Home with the loading left out: its assets come ready-made, the build is all that is timed.
class PreloadedHome : public Home {
public:
    explicit PreloadedHome(std::unique_ptr<AssetMan> loaded) : Home(nullptr) {
        assets = std::move(loaded);
    }
    void buildNow() { build(); }

protected:
    void onAddedToStage() override { Scene::onAddedToStage(); }
};

void BM_HomeBuildFromLoadedAtlas(benchmark::State& state) {
    App& a = app();
    auto loaded = std::make_unique<AssetMan>();
    loaded->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, "home");
    bool done = false;
    loaded->loadQueue([&](double p) { done = done || p >= 1; });
    while (!done)
        a.step();
    auto holder = std::make_shared<display::Sprite>();
    a.engine().stage()->addChild(holder);
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_shared<PreloadedHome>(std::move(loaded));
        holder->addChild(home);
        state.ResumeTiming();
        home->buildNow();
        state.PauseTiming();
        loaded = std::move(home->assets);
        home->dispose();
        holder->removeChildren(0, -1, true);
        state.ResumeTiming();
    }
    holder->removeFromParent(true);
}
BENCHMARK(BM_HomeBuildFromLoadedAtlas)->Unit(benchmark::kMillisecond);

} // namespace
