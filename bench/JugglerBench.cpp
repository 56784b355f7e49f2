// Frame cost of the frame clock with 10,000 tweens running.
#include "platform/display/Juggler.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60.0;

struct Sprite {
    double x = 0.0;
    double getX() const { return x; }
    void setX(double value) { x = value; }
};

// Fields of plain records; the tweens are long enough never to end during the run.
void BM_AdvanceFieldTweens(benchmark::State& state) {
    display::Juggler juggler;
    std::vector<double> fields(kTweens, 0.0);
    for (auto& field : fields)
        juggler.tween(&field, 1e9, "easeInOut")->animate(&field, 1.0);
    for (auto _ : state) {
        juggler.advanceTime(kFrame);
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_AdvanceFieldTweens)->Unit(benchmark::kMicrosecond);

// Properties of shared objects reached weakly, as display objects are.
void BM_AdvanceObjectTweens(benchmark::State& state) {
    display::Juggler juggler;
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < kTweens; ++i) {
        auto sprite = std::make_shared<Sprite>();
        juggler.tween(sprite, 1e9, "easeOutBack")
            ->animate(sprite, &Sprite::getX, &Sprite::setX, 100.0);
        sprites.push_back(std::move(sprite));
    }
    for (auto _ : state) {
        juggler.advanceTime(kFrame);
        benchmark::DoNotOptimize(sprites.front()->x);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_AdvanceObjectTweens)->Unit(benchmark::kMicrosecond);

// Whole lives: 10,000 half-second tweens created, run for 30 frames and dropped when done.
void BM_TweenLifecycle(benchmark::State& state) {
    display::Juggler juggler;
    std::vector<double> fields(kTweens, 0.0);
    constexpr int kFrames = 31;
    for (auto _ : state) {
        for (auto& field : fields)
            juggler.tween(&field, 0.5)->animate(&field, 1.0);
        for (int frame = 0; frame < kFrames; ++frame)
            juggler.advanceTime(kFrame);
        benchmark::DoNotOptimize(fields.data());
    }
    // Seconds per frame, creation and completion included.
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenLifecycle)->Unit(benchmark::kMillisecond);

} // namespace
