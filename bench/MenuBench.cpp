// The module menu in the whole app on the software renderer: a page turn between two full
// consonant pages, per frame, next to drawing the same two pages moved by hand without the
// navigator (the floor); and a page's build from its loaded atlas to ready, with letters and
// with stored drawings in its slots. The pack is the build's own, or PELMORA_BENCH_ASSETS.
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"
#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/Setup.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Runtime.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A drawing of `points` points along a loop round the stage centre, made on this stage.
std::shared_ptr<PlotData> drawing(int points) {
    auto d = PlotData::plotDataWithProps(12, Scaler::defaultCoordSpaceFactor, Scaler::stageW,
                                         Scaler::stageH, 0.5);
    for (int i = 0; i < points; ++i) {
        const double a = i * 0.02;
        d->addPoint(Scaler::stageW / 2 + 200 * std::cos(a),
                    Scaler::stageH / 2 + 150 * std::sin(3 * a), i % 100 != 0);
    }
    return d;
}

void completeWithDrawing(const char* key, int points) {
    auto m = std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey(key));
    m->setComplete(true);
    m->setPlotData(drawing(points));
}

// The app started straight into the consonants' first page.
struct App : BenchApp {
    App() : BenchApp("menu") {
        start({"--scene", "CursiveMenu"});
        runUntilIdleOn("CursiveMenu");
        // One stored drawing on each of the two pages, the rest letters.
        completeWithDrawing("c10", 600);
        completeWithDrawing("c14", 600);
    }
    CursiveMenu& menu() { return dynamic_cast<CursiveMenu&>(*Navi::ref().current()->scene); }
    // Turns the page and steps until the pan is under way.
    void startTurn() {
        auto& m = menu();
        m.turnPage(m.pageIndex == 0 ? 1 : -1);
        while (!Navi::ref().tween())
            step();
    }
};

App& app() {
    static App* made = new App;
    return *made;
}

void BM_PageTurnFrame(benchmark::State& state) {
    App& a = app();
    for (auto _ : state) {
        if (!Navi::ref().locked()) {
            state.PauseTiming();
            a.startTurn();
            state.ResumeTiming();
        }
        a.step();
    }
    a.runUntilIdleOn("CursiveMenu");
}
BENCHMARK(BM_PageTurnFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: both pages of a turn stopped halfway, slid by hand and drawn; no clock, no
// navigator, no events.
void BM_DrawTwoPagesFloor(benchmark::State& state) {
    App& a = app();
    a.startTurn();
    while (Navi::ref().tween()->progress() < 0.5)
        a.step();
    auto& container = *Navi::ref().sceneContainer();
    const double x = container.x(), W = Scaler::stageW;
    int frame = 0;
    for (auto _ : state) {
        container.setX(x + W * 0.01 * (frame++ % 20));
        a.engine().render(true);
    }
    container.setX(x);
    a.runUntilIdleOn("CursiveMenu");
}
BENCHMARK(BM_DrawTwoPagesFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

// A page whose atlas and sounds are loaded, built again and again.
class BenchPage : public CursiveMenu {
public:
    using CursiveMenu::CursiveMenu;
    void clear() {
        removeChildren(0, -1, true);
        removeHitZone();
    }
    void rebuild() { build(); }
};

void buildPage(benchmark::State& state, int page) {
    App& a = app();
    auto holder = std::make_shared<display::Sprite>();
    a.engine().stage()->addChild(holder);
    auto menuPage = std::make_shared<BenchPage>(
        ConfigData{{"actKey", AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS}, {"pageIndex", page}});
    holder->addChild(menuPage);
    while (menuPage->numChildren() < 3)
        a.step();
    for (auto _ : state) {
        state.PauseTiming();
        menuPage->clear();
        state.ResumeTiming();
        menuPage->rebuild();
    }
    menuPage->dispose();
    holder->removeFromParent(true);
}

void BM_PageBuildLetters(benchmark::State& state) {
    buildPage(state, 2);
}
BENCHMARK(BM_PageBuildLetters)->Unit(benchmark::kMicrosecond);

void BM_PageBuildThreeDrawings(benchmark::State& state) {
    for (const char* key : {"c16", "c17", "c18"})
        completeWithDrawing(key, 600);
    buildPage(state, 2);
}
BENCHMARK(BM_PageBuildThreeDrawings)->Unit(benchmark::kMicrosecond);

} // namespace
