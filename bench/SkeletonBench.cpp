// Ten skeletons of 30 bones posed each frame, against the same number of plain images placed
// (the floor: four transformed corners per quad, which any drawer pays); then the same posed
// and drawn as display objects on a software screen, against as many images drawn.
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/skeleton/AnimationState.hpp"
#include "platform/skeleton/Skeleton.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "platform/skeleton/SkeletonJson.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;
using namespace skeleton;

namespace {

constexpr int kSkeletons = 10;
constexpr int kBones = 30;
constexpr float kFrame = 1.0f / 60;

std::string boneName(int i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'b');
    return name;
}

json eased(float time, const char* field, float value) {
    return {{"time", time}, {field, value}, {"curve", {0.25, 0, 0.75, 1}}};
}

// Five limbs of six bones under a root, a region on every bone; "walk" turns every bone and
// moves and stretches every third one over Bezier keys, "wave" lays rotations on one limb.
json benchDoc() {
    json doc;
    json walk, wave;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = boneName(i);
        json bone = {{"name", name}, {"x", i == 0 ? 512 : 60}, {"rotation", 5}};
        if (i > 0) bone["parent"] = boneName(i % 6 == 1 ? 0 : i - 1);
        doc["bones"].push_back(bone);
        doc["slots"].push_back({{"name", name}, {"bone", name}, {"attachment", name}});
        doc["attachments"][name][name] = {{"width", 50}, {"height", 20}, {"x", 25}};
        json& keys = walk["bones"][name];
        keys["rotate"] = {eased(0, "angle", 0), eased(0.5f, "angle", 20), eased(1, "angle", 0)};
        if (i % 3 == 0) {
            keys["translate"] = {eased(0, "x", 0), eased(0.5f, "x", 10), eased(1, "x", 0)};
            keys["scale"] = {eased(0, "x", 1), eased(0.5f, "x", 1.2f), eased(1, "x", 1)};
        }
        if (i > 24)
            wave["bones"][name]["rotate"] = {eased(0, "angle", -30), eased(0.8f, "angle", 30)};
    }
    doc["events"]["step"] = json::object();
    walk["events"] = {{{"time", 0.25}, {"name", "step"}}, {{"time", 0.75}, {"name", "step"}}};
    doc["animations"] = {{"walk", walk}, {"wave", wave}};
    return doc;
}

struct Posed {
    explicit Posed(const std::shared_ptr<const SkeletonData>& data)
        : skeleton(data), state(std::make_shared<AnimationStateData>(data)) {
        state.setDefaultMix(0.2f);
        state.setAnimation(0, "walk", true);
        state.setAnimation(1, "wave", true);
    }
    Skeleton skeleton;
    AnimationState state;
};

void BM_PoseTenSkeletons(benchmark::State& bench) {
    const auto data = SkeletonJson::read(benchDoc(), "bench.json");
    std::vector<std::unique_ptr<Posed>> rigs;
    for (int i = 0; i < kSkeletons; ++i) {
        rigs.push_back(std::make_unique<Posed>(data));
        rigs.back()->state.update(0.1f * i); // out of step with each other
    }
    std::vector<float> vertices;
    vertices.reserve(kSkeletons * kBones * 8);
    int frame = 0;
    for (auto _ : bench) {
        vertices.clear();
        for (auto& rig : rigs) {
            if (++frame % 90 == 0) rig->state.setAnimation(0, "walk", true); // keep mixes going
            rig->state.advance(kFrame, rig->skeleton);
            rig->skeleton.forEachRegion([&](const RegionDraw& d) {
                vertices.insert(vertices.end(), d.corners.begin(), d.corners.end());
            });
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    bench.counters["quads"] = static_cast<double>(vertices.size() / 8);
}
BENCHMARK(BM_PoseTenSkeletons)->Unit(benchmark::kMicrosecond);

// The floor: as many plain images, each placed by position, rotation and scale.
void BM_PlaceSameNumberOfImages(benchmark::State& bench) {
    struct Image {
        float x, y, rotation, scale, w, h;
    };
    std::vector<Image> images;
    for (int i = 0; i < kSkeletons * kBones; ++i)
        images.push_back({float(i), float(i % 7), 0.01f * i, 1.0f, 50, 20});
    std::vector<float> vertices;
    vertices.reserve(images.size() * 8);
    float t = 0;
    for (auto _ : bench) {
        vertices.clear();
        t += kFrame;
        for (const Image& im : images) {
            const float c = std::cos(im.rotation + t) * im.scale,
                        s = std::sin(im.rotation + t) * im.scale;
            const float xs[4] = {0, im.w, im.w, 0}, ys[4] = {0, 0, im.h, im.h};
            for (int k = 0; k < 4; ++k) {
                vertices.push_back(im.x + c * xs[k] - s * ys[k]);
                vertices.push_back(im.y + s * xs[k] + c * ys[k]);
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_PlaceSameNumberOfImages)->Unit(benchmark::kMicrosecond);

// Spawning reads the file once per skeleton.
void BM_ReadSkeletonFile(benchmark::State& bench) {
    const json doc = benchDoc();
    for (auto _ : bench)
        benchmark::DoNotOptimize(SkeletonJson::read(doc, "bench.json"));
}
BENCHMARK(BM_ReadSkeletonFile)->Unit(benchmark::kMicrosecond);

// A window-less screen: SDL's software renderer over a surface. The stage is always 1024 x 768
// points; a small surface clips nearly every pixel away, which leaves the cost of posing and
// handing over the vertices without the software rasteriser's fill.
class SoftwareScreen {
public:
    explicit SoftwareScreen(int widthPx)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, widthPx, widthPx * 3 / 4, 32,
                                                  SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          engine_(std::make_unique<display::Engine>(renderer_, 1024, 768)) {}
    ~SoftwareScreen() {
        engine_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    display::Engine& engine() { return *engine_; }
    display::Stage& stage() { return *engine_->stage(); }
    // Every region and image shows the same 8 x 8 swatch, so both sides batch alike.
    const std::shared_ptr<display::Texture>& swatch() {
        if (!swatch_) swatch_ = display::Texture::fromColor(8, 8, 0xC08040);
        return swatch_;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<display::Engine> engine_;
    std::shared_ptr<display::Texture> swatch_;
};

void BM_DrawTenSkeletonAnimations(benchmark::State& bench) {
    SoftwareScreen screen(static_cast<int>(bench.range(0)));
    const auto data = SkeletonJson::read(benchDoc(), "bench.json");
    const auto texture = screen.swatch();
    display::Juggler clock;
    std::vector<std::shared_ptr<SkeletonAnimation>> anims;
    for (int i = 0; i < kSkeletons; ++i) {
        auto anim = std::make_shared<SkeletonAnimation>(
            data, [&](const std::string&, const std::string&) { return texture; });
        anim->setPosition(-300 + 60 * i, 100 + 50 * i);
        anim->state().setDefaultMix(0.2f);
        anim->state().setAnimation(0, "walk", true);
        anim->state().setAnimation(1, "wave", true);
        anim->state().update(0.1f * i);
        screen.stage().addChild(anim);
        clock.add(anim);
        anims.push_back(anim);
    }
    int frame = 0;
    for (auto _ : bench) {
        if (++frame % 90 == 0)
            anims[frame / 90 % kSkeletons]->state().setAnimation(0, "walk", true);
        clock.advanceTime(kFrame);
        screen.engine().render(true);
    }
    bench.counters["drawCalls"] = screen.engine().drawCalls();
}
BENCHMARK(BM_DrawTenSkeletonAnimations)->Arg(1024)->Arg(16)->Unit(benchmark::kMicrosecond);

// The floor: as many images of the regions' size, each turned a little every frame, drawn.
void BM_DrawSameNumberOfImages(benchmark::State& bench) {
    SoftwareScreen screen(static_cast<int>(bench.range(0)));
    std::vector<std::shared_ptr<display::Image>> images;
    for (int i = 0; i < kSkeletons * kBones; ++i) {
        auto image = std::make_shared<display::Image>(screen.swatch());
        image->readjustSize(50, 20);
        image->setPosition((i * 37) % 1000, (i * 53) % 740);
        images.push_back(screen.stage().addChild(image));
    }
    for (auto _ : bench) {
        for (auto& image : images)
            image->setRotation(image->rotation() + 0.01);
        screen.engine().render(true);
    }
    bench.counters["drawCalls"] = screen.engine().drawCalls();
}
BENCHMARK(BM_DrawSameNumberOfImages)->Arg(1024)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace
