// The tracing scene in the whole app on the software renderer, on a letter (c02, the scene's
// first-scene default) whose first stroke is open and whose canvas holds a drawing of 1,000
// painted points: one touch move (the touch test and the paint, dispatched to the scene) next
// to stamping the same two quads with no test (the floor); the restart's wipe of 1,000 quads;
// and a frame of the scene in mid-trace next to drawing the same display tree alone. The pack is
// the build's own, or PELMORA_BENCH_ASSETS.
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Scenes.hpp"
#include "content/models/PlotData.hpp"
#include "content/scenes/Cursive.hpp"
#include "content/scenes/Setup.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/SceneProbe.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using testsupport::SceneProbe;

constexpr int POINTS = 1000;

struct App : BenchApp {
    App() : BenchApp("tracing") {
        Scenes::SCENE_CURSIVE.registerScene<Cursive>();
        start({"--scene", "Cursive"});
        runUntilIdleOn("Cursive", 20000);
        openStroke();
    }
    Cursive& scene() { return dynamic_cast<Cursive&>(*Navi::ref().current()->scene); }
    void openStroke() {
        runUntil(
            [&] { return SceneProbe::cursiveDrawingMode(scene()) && !scene().dotsInRunning(); },
            20000, "an open stroke");
    }
    // Two points near the start dot, farther apart than the thinning distance.
    display::Point spot(int i) const {
        auto& s = const_cast<App*>(this)->scene();
        return {SceneProbe::dots(s)[0].x + (i % 2 ? 3.0 : -3.0), SceneProbe::dots(s)[0].y};
    }
    void move(int i) {
        auto& s = scene();
        display::Touch t;
        t.phase = i == 0 ? display::TouchPhase::Began : display::TouchPhase::Moved;
        t.globalX = spot(i).x, t.globalY = spot(i).y;
        t.target = s.sharedPtr();
        display::TouchEvent e({t});
        s.dispatchEvent(e);
    }
    // The stroke's canvas and record back to `POINTS` painted points, the press first.
    void paintUpTo() {
        auto& s = scene();
        SceneProbe::drawCanvas(s)->clear();
        SceneProbe::plotData(s)->clear();
        for (int i = 0; i < POINTS; ++i)
            move(i);
    }
};

App& app() {
    static App* made = new App;
    return *made;
}

void BM_TouchMoveOnAFullDrawing(benchmark::State& state) {
    App& a = app();
    a.paintUpTo();
    int i = POINTS;
    for (auto _ : state) {
        a.move(i++);
        if (i % POINTS == 0) {
            state.PauseTiming();
            a.paintUpTo();
            state.ResumeTiming();
        }
    }
    state.counters["quads"] = SceneProbe::drawCanvas(a.scene())->numQuads();
}
BENCHMARK(BM_TouchMoveOnAFullDrawing)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The floor: the same band and dot stamped into the same canvas, no test, no record, no event.
void BM_StampTheSameQuadsFloor(benchmark::State& state) {
    App& a = app();
    a.paintUpTo();
    auto& s = a.scene();
    int i = POINTS;
    for (auto _ : state) {
        const auto from = a.spot(i - 1), to = a.spot(i);
        SceneProbe::drawStroke(s)->setPosition(from.x, from.y);
        SceneProbe::drawStroke(s)->setRotation(to.x > from.x ? 0 : 3.14159265358979);
        SceneProbe::drawStroke(s)->setScaleX(6 / SceneProbe::drawStrokeNaturalW(s));
        SceneProbe::drawCanvas(s)->addMesh(*SceneProbe::drawStroke(s));
        SceneProbe::drawDot(s)->setPosition(to.x, to.y);
        SceneProbe::drawCanvas(s)->addMesh(*SceneProbe::drawDot(s));
        if (++i % POINTS == 0) {
            state.PauseTiming();
            a.paintUpTo();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StampTheSameQuadsFloor)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The restart with 1,000 quads on the canvas: every frame of its pop-outs and wipe, until the
// canvas is empty (the frames' work without drawing).
void BM_RestartWipeOf1000Quads(benchmark::State& state) {
    App& a = app();
    auto& clock = a.engine();
    for (auto _ : state) {
        state.PauseTiming();
        a.openStroke();
        auto& s = a.scene();
        SceneProbe::drawCanvas(s)->clear();
        SceneProbe::plotData(s)->clear();
        for (int i = 0; SceneProbe::drawCanvas(s)->numQuads() < 1000; ++i)
            a.move(i);
        state.ResumeTiming();
        s.goRestart();
        int frames = 0;
        while (SceneProbe::drawCanvas(s)->numQuads() > 0 && frames++ < 600)
            clock.advanceTime(1.0 / 60);
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_RestartWipeOf1000Quads)->Unit(benchmark::kMicrosecond)->Iterations(20);

// A frame mid-trace: a move, the clock, the scene's loops, the hint, and the drawing of the
// screen with 1,000 painted points on it.
void BM_MidTraceFrame(benchmark::State& state) {
    App& a = app();
    a.openStroke();
    a.paintUpTo();
    int i = POINTS;
    for (auto _ : state) {
        a.move(i++);
        a.step();
        if (i % POINTS == 0) {
            state.PauseTiming();
            a.paintUpTo();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MidTraceFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The floor: the same display tree drawn, no clock, no events, no scene.
void BM_DrawTheSameTreeFloor(benchmark::State& state) {
    App& a = app();
    a.openStroke();
    a.paintUpTo();
    for (auto _ : state)
        a.engine().render(true);
}
BENCHMARK(BM_DrawTheSameTreeFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
