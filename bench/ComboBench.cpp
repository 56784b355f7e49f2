// The combination scene in the whole app on the software renderer: a frame of the joined
// letter's flight (its move, the rope's twang, the edge tests and bounces, then the drawing)
// next to drawing the same objects with the letter moved by hand (the floor). The pack is the
// build's own, or PELMORA_BENCH_ASSETS.
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Combo.hpp"
#include "content/scenes/Setup.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/SceneProbe.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using testsupport::SceneProbe;
constexpr double FRAME = 1.0 / 60;

// The app started straight into a combination module, waiting at its first sling.
struct App : BenchApp {
    App() : BenchApp("combo") {
        Scenes::SCENE_COMBO.registerScene<Combo>();
        start({"--scene", "Combo"});
        runUntil([] { return combo() && combo()->takesTouches(); }, 60 * 20,
                 "the combination scene's sling");
        // The letters of the flight on show, the sling's ropes and anchors with them.
        auto& c = *combo();
        c.killSeqTweens();
        SceneProbe::charA(c)->setVisible(false);
        SceneProbe::charB(c)->setVisible(false);
        SceneProbe::charC(c)->setVisible(true);
        for (const auto& img :
             {SceneProbe::ropeT(c), SceneProbe::anchorT(c), SceneProbe::anchorB(c)})
            img->setVisible(true);
        SceneProbe::setDragCharOrigin(c, {SceneProbe::charA(c)->x(), SceneProbe::charA(c)->y()});
    }
    static Combo* combo() { return current<Combo>(); }
    // A fresh throw of the joined letter from the middle.
    void launch() {
        auto& c = *combo();
        c.killSeqTweens();
        SceneProbe::charC(c)->setX(512);
        SceneProbe::setFlight(c, SceneProbe::charC(c), SceneProbe::charC(c)->width(), 8000);
        SceneProbe::setRopeTaut(c, true);
    }
};

App& app() {
    static App* made = new App;
    return *made;
}

void BM_FlightFrame(benchmark::State& state) {
    App& a = app();
    auto& c = *a.combo();
    a.launch();
    for (auto _ : state) {
        c.loop(FRAME);
        a.engine().render(true);
        if (SceneProbe::tw0(c)) { // settled: throw it again
            state.PauseTiming();
            a.launch();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: the same objects drawn with the letter stepped across the stage by hand.
void BM_DrawFlightFloor(benchmark::State& state) {
    App& a = app();
    auto& c = *a.combo();
    a.launch();
    int frame = 0;
    for (auto _ : state) {
        SceneProbe::charC(c)->setX(100 + 8 * (frame++ % 100));
        a.engine().render(true);
    }
}
BENCHMARK(BM_DrawFlightFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
