// The word scene in the whole app on the software renderer: one frame of a drag move (the
// touch, the capture test over every slot, the piece and its shadow placed, the redraw) over
// the longest word and over the longest sentence, next to the floor of moving the same piece
// by hand in the same frame with no touch and no test. The pack is the build's own, or
// PELMORA_BENCH_ASSETS.
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "bench/BenchApp.hpp"
#include "content/Scenes.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/scenes/Cloze.hpp"
#include "content/scenes/Setup.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/SceneProbe.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::SceneProbe;

struct App : BenchApp {
    App() : BenchApp("cloze") { start({"--scene", "Cloze"}); }
    static Cloze* cloze() { return current<Cloze>(); }
    void until(const std::function<bool()>& done) { runUntil(done, 60 * 120, "the word drag"); }
    // The module's drag of the given phase, open with nothing picked.
    Cloze& openDrag(const std::string& modKey, int phase) {
        if (!cloze() || SceneProbe::module(*cloze())->key != modKey) {
            until([&] { return !Navi::ref().locked(); });
            Navi::ref().openScene(Scenes::SCENE_CLOZE, false, nullptr,
                                  ConfigData{{"modKey", modKey}});
            until([&] {
                return cloze() && SceneProbe::module(*cloze())->key == modKey &&
                       !Navi::ref().locked();
            });
        }
        auto& c = *cloze();
        until([&] { return c.dragOpen() && SceneProbe::dragPhase(c) == phase; });
        return c;
    }
    void touch(runtime::TouchPhase phase, double x, double y) { engine().handleTouch(phase, x, y); }
};

App& app() {
    static App* made = new App;
    return *made;
}

// Drags the phase's last piece to and fro near where it lies; `withTouch` false moves it by
// hand instead.
void dragFrames(benchmark::State& state, const std::string& modKey, int phase, bool withTouch) {
    App& a = app();
    Cloze& c = a.openDrag(modKey, phase);
    const int i = int(SceneProbe::dragItems(c).size()) - 1;
    auto item = SceneProbe::dragItems(c)[std::size_t(i)];
    const double x = item->x(), y = item->y();
    a.touch(runtime::TouchPhase::Began, x, y);
    a.step();
    int frame = 0;
    for (auto _ : state) {
        const double dx = 4.0 * (frame++ % 8);
        if (withTouch)
            a.touch(runtime::TouchPhase::Moved, x + dx, y);
        else
            item->setPosition(x + dx, y);
        a.step();
    }
    a.touch(runtime::TouchPhase::Ended, x, y);
    for (int k = 0; k < 30; ++k)
        a.step();
    state.counters["pieces"] = double(SceneProbe::dragItems(c).size());
}

// रुमाल: five letters, the most of any word.
void BM_DragMoveLongestWord(benchmark::State& s) {
    dragFrames(s, "z10", 0, true);
}
void BM_DragMoveLongestWordFloor(benchmark::State& s) {
    dragFrames(s, "z10", 0, false);
}
BENCHMARK(BM_DragMoveLongestWord)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_DragMoveLongestWordFloor)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The sentence phase of हाथी की नाक लंबी है: five words.
void sentenceFrames(benchmark::State& state, bool withTouch) {
    App& a = app();
    Cloze* now = a.cloze();
    if (!now || SceneProbe::module(*now)->key != "z06" || SceneProbe::dragPhase(*now) != 1) {
        Cloze& c = a.openDrag("z06", 0);
        for (int i = 0; i < int(SceneProbe::dragItems(c).size()); ++i) {
            const auto p = SceneProbe::letterPos(c)[std::size_t(i)][8];
            auto item = SceneProbe::dragItems(c)[std::size_t(i)];
            a.touch(runtime::TouchPhase::Began, item->x(), item->y());
            a.step();
            a.touch(runtime::TouchPhase::Moved, p.x, p.y);
            a.step();
            a.touch(runtime::TouchPhase::Ended, p.x, p.y);
            for (int k = 0; k < 20; ++k)
                a.step();
        }
    }
    dragFrames(state, "z06", 1, withTouch);
}
void BM_DragMoveLongestSentence(benchmark::State& s) {
    sentenceFrames(s, true);
}
void BM_DragMoveLongestSentenceFloor(benchmark::State& s) {
    sentenceFrames(s, false);
}
BENCHMARK(BM_DragMoveLongestSentence)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_DragMoveLongestSentenceFloor)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
