// Cost of putting up an alert: the parental gate built and laid out (its texts measured, its
// skins drawn), and the whole frame of the tap drawn with it on the software renderer at the
// desktop window size. The floor is the same frame without the alert; most of the difference
// is the software renderer blending the stage-size shield.
#include "bench/BenchScreen.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/Alert.hpp"
#include "platform/ui/Theme.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// The pack's fonts beside the bench folder; the engine's default font otherwise.
class BenchTheme : public ui::Theme {
public:
    BenchTheme() {
        char* base = SDL_GetBasePath();
        auto fonts = std::filesystem::path(base ? base : ".") / ".." / "assets" / "fonts";
        SDL_free(base);
        setFontsFolder(fonts.string());
        if (std::filesystem::exists(fonts / ui::ThemeFonts::FILE_NAME)) initialize();
    }
};

std::shared_ptr<ui::Alert> showGate() {
    return ui::Alert::show("Ask an adult for help", "Select the number divisible by 7 to continue",
                           {{"12"}, {"21"}, {"34"}, {"45"}});
}

void frame(BenchScreen& s, bool withAlert) {
    auto alert = withAlert ? showGate() : nullptr;
    s.engine->advanceTime(1.0 / 60);
    s.engine->render(true);
    if (alert) alert->cancel();
}

void BM_GateBuiltAndLaidOut(benchmark::State& state) {
    BenchScreen screen;
    BenchTheme theme;
    for (auto _ : state)
        showGate()->cancel();
}
BENCHMARK(BM_GateBuiltAndLaidOut)->Unit(benchmark::kMillisecond);

void BM_GateShownAndDrawn(benchmark::State& state) {
    BenchScreen screen;
    BenchTheme theme;
    screen.engine->stage()->addChild(std::make_shared<display::Quad>(1024, 768, 0x007A72));
    bool withAlert = state.range(0) != 0;
    for (auto _ : state)
        frame(screen, withAlert);
    state.SetLabel(withAlert ? "gate" : "floor: the frame alone");
}
BENCHMARK(BM_GateShownAndDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
