// A long paging strip: set-up builds the visibility table once; a settle only flips flags.
#include "app/core/Scaler.hpp"
#include "content/sprites/PageScroll.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Measures two costs of a paging strip of 80 x 80 quads, at 10 and at 100 pages. Both benchmarks
// set the shared Scaler::stageW before they fill a strip. One times setup on a new strip in each
// iteration; the other sets up once and times repeated page changes, run by the main Juggler.
constexpr double kStageW = 1024;
constexpr int kPerPage = 20;

std::shared_ptr<PageScroll> filledStrip(display::Sprite& parent, int pages) {
    auto strip = parent.addChild(std::make_shared<PageScroll>());
    for (int i = 0; i < pages * kPerPage; ++i) {
        auto box = strip->addChild(std::make_shared<display::Quad>(80, 80));
        // The integer division picks the page before scaling: box 25 lands at 1 * 1024 + 5 * 45 =
        // 1249. A page's last box ends at 855 + 80 = 935, inside its own page.
        box->setPosition((i / kPerPage) * kStageW + (i % kPerPage) * 45, 100);
    }
    return strip;
}

void BM_SetupWithCulling(benchmark::State& state) {
    Scaler::stageW = kStageW;
    const int pages = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto parent = std::make_shared<display::Sprite>();
        auto strip = filledStrip(*parent, pages);
        state.ResumeTiming();
        strip->setup(kStageW, pages, 0, 0, 768);
        benchmark::DoNotOptimize(strip->numChildren());
    }
}
BENCHMARK(BM_SetupWithCulling)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// One settle from page to page: the jump reveals the pages between, the end culls.
void BM_SettleWithCulling(benchmark::State& state) {
    Scaler::stageW = kStageW;
    const int pages = int(state.range(0));
    auto parent = std::make_shared<display::Sprite>();
    auto strip = filledStrip(*parent, pages);
    strip->setup(kStageW, pages, 0, 0, 768);
    int target = 0;
    for (auto _ : state) {
        // Moves half the strip each time: with 10 pages the target goes 5, 0, 5, so it always
        // differs from the last.
        target = (target + pages / 2) % pages;
        strip->setSelectedIndex(target);
        display::Juggler::main().advanceTime(PageScroll::SETTLE_TIME);
    }
}
BENCHMARK(BM_SettleWithCulling)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
