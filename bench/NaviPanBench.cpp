// One pan between two scenes of 200 objects each on the software renderer, per frame, next to
// drawing the same 400 objects moved by hand without the navigator (the floor). The tunnel iris
// over the same scenes, and the navigator's frame work without drawing, for scale.
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/core/Scene.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneTrans.hpp"
#include "content/Scenes.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/RuntimeSdl.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int OBJECTS = 200;
constexpr double W = 1024, H = 768, FRAME = 1.0 / 60;

std::shared_ptr<display::Texture> sheet() {
    static auto texture = display::Texture::fromColor(64, 64, 0xFFFFFF);
    return texture;
}

// 200 tinted images of one texture scattered over the stage, as a built screen has.
void addObjects(display::Sprite& into, unsigned seed) {
    for (int i = 0; i < OBJECTS; ++i) {
        auto image = std::make_shared<display::Image>(sheet());
        unsigned k = seed * 7919u + unsigned(i) * 104729u;
        image->setPosition(double(k % 960), double((k / 960) % 704));
        image->setColor(0x404040 | (k & 0xBFBFBF));
        into.addChild(image);
    }
}

class BenchScene : public Scene {
public:
    BenchScene(SceneClass cls, std::uint32_t col, unsigned seed)
        : Scene(std::move(cls), col), seed_(seed) {}

protected:
    void onAddedToStage() override {
        Scene::onAddedToStage();
        addObjects(*this, seed_);
        ready();
    }

private:
    unsigned seed_;
};

// The headless runtime's software renderer with an engine and a booted navigator on it.
struct Screen {
    Screen() {
        runtime::Options options;
        options.headless = true;
        runtime::Runtime::ref().init(options);
        engine = std::make_unique<display::Engine>(runtime::sdlRenderer(), W, H);
        Scaler::stageW = W;
        Scaler::stageH = H;
    }
    ~Screen() {
        display::Juggler::main().purge();
        engine.reset();
        runtime::Runtime::ref().shutdown();
    }
    void frame(bool draw) {
        display::Juggler::main().advanceTime(FRAME);
        if (draw) engine->render(true);
    }
    std::unique_ptr<display::Engine> engine;
    std::shared_ptr<display::Sprite> root;
};

SceneClass benchClass(const char* name, std::uint32_t col, unsigned seed) {
    SceneClass cls = SceneClass::named(name, "bench");
    cls.registerFactory([cls, col, seed](const ConfigData&) {
        return std::make_shared<BenchScene>(cls, col, seed);
    });
    return cls;
}

Screen& screen() {
    static Screen* s = [] {
        auto* made = new Screen;
        SceneClass boot = Scenes::SCENE_SETUP;
        boot.registerFactory([](const ConfigData&) {
            return std::make_shared<BenchScene>(Scenes::SCENE_SETUP, 0x007A72, 0);
        });
        made->root = std::make_shared<display::Sprite>();
        made->engine->stage()->addChild(made->root);
        Navi::ref().onRootCanvasReady(*made->root, display::Texture::fromColor(4, 4, 0xFFFFFF));
        while (Navi::ref().locked())
            made->frame(false);
        return made;
    }();
    return *s;
}

// Frames of back-and-forth transitions; building each new scene is not counted.
void runTransitions(benchmark::State& state, bool draw,
                    const std::function<std::shared_ptr<SceneTrans>()>& makeTrans) {
    Screen& s = screen();
    const SceneClass a = benchClass("Left", 0x224488, 1), b = benchClass("Right", 0x884422, 2);
    bool toA = true;
    for (auto _ : state) {
        if (!Navi::ref().locked()) {
            state.PauseTiming();
            Navi::ref().openScene(toA ? a : b, false, makeTrans());
            toA = !toA;
            state.ResumeTiming();
        }
        s.frame(draw);
    }
    while (Navi::ref().locked())
        s.frame(false);
}

void BM_PanFrame(benchmark::State& state) {
    runTransitions(state, true, [] {
        return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_LEFT);
    });
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_TunnelFrame(benchmark::State& state) {
    runTransitions(state, true,
                   [] { return std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_TUNNEL); });
}
BENCHMARK(BM_TunnelFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The navigator's own work per frame: the tween, colours and listeners, nothing drawn.
void BM_PanFrameWithoutDrawing(benchmark::State& state) {
    runTransitions(state, false, [] {
        return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_LEFT);
    });
}
BENCHMARK(BM_PanFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// The floor: the same two sets of 200 objects, moved by hand and drawn, no navigator; with
// `plate` a stage-size tinted image under them, as the navigator's colour plane is.
void drawTwoScenes(benchmark::State& state, bool plate) {
    Screen& s = screen();
    auto holder = std::make_shared<display::Sprite>();
    if (plate) {
        auto image = std::make_shared<display::Image>(display::Texture::fromColor(4, 4, 0xFFFFFF));
        image->readjustSize(W, H);
        image->setColor(0x556677);
        holder->addChild(image);
    }
    auto left = std::make_shared<display::Sprite>(), right = std::make_shared<display::Sprite>();
    addObjects(*left, 1);
    addObjects(*right, 2);
    holder->addChild(left);
    holder->addChild(right);
    s.engine->stage()->addChild(holder);
    s.root->setVisible(false); // only what is drawn here
    int frame = 0;
    for (auto _ : state) {
        double p = (frame++ % 36) / 36.0;
        left->setX(W * 1.2 * p);
        right->setX(W * 1.2 * (p - 1));
        s.engine->render(true);
    }
    holder->removeFromParent(true);
    s.root->setVisible(true);
}

void BM_DrawTwoScenesFloor(benchmark::State& state) {
    drawTwoScenes(state, false);
}
BENCHMARK(BM_DrawTwoScenesFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_DrawTwoScenesOverAPlateFloor(benchmark::State& state) {
    drawTwoScenes(state, true);
}
BENCHMARK(BM_DrawTwoScenesOverAPlateFloor)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
