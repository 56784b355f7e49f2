// Building a screen of 200 layers from its art document (records, texture lookup across two
// managers and the pool, pivot, placement, hug, nine-slice), next to making the same 200
// engine images and buttons from textures already in hand and placing them (the floor).
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// The atlas below is laid out as 20 columns by 10 rows, exactly 200 cells, so a larger count would
// put regions past the edge of the sheet.
constexpr int LAYERS = 200;

// Every fourth layer gets the suffix, 50 in all. The floor makes its Buttons at the same indices,
// so the two conditions must change together.
std::string layerName(int i) {
    return "bench-" + std::to_string(i) + (i % 4 == 0 ? "-btn" : "");
}

struct Screen {
    AssetMan scene, other;
    std::vector<std::shared_ptr<display::Texture>> textures;

    Screen() {
        Scaler::stageW = 1024;
        Scaler::stageH = 768;
        for (const char* key : {"(default)", "ui"})
            Scaler::ref().graphicsClasses[key] = GraphicsClass{key, 1, 1, 1};
        auto atlas = std::make_shared<display::TextureAtlas>(
            display::Texture::fromColor(64 * 20, 64 * 10, 0xFFFFFF));
        nlohmann::json textures = nlohmann::json::object(), names = nlohmann::json::array();
        for (int i = 0; i < LAYERS; ++i) {
            // Cells are 64 apart and regions 60 wide, which leaves a gap of 4. Layer 57 falls in
            // column 17, row 2 (57 / 20 in whole numbers), at 1088, 128.
            atlas->addRegion(layerName(i), {double(i % 20) * 64, double(i / 20) * 64, 60, 60});
            textures[layerName(i)] = record(i);
            names.push_back(layerName(i));
        }
        // Only `scene` gets the atlas. `other` stays empty and is passed first to addPSD.
        scene.addTextureAtlas("bench~1x", atlas);
        // The local JSON object hides the member of the same name, hence `this->`. Filling in
        // index order lets the floor take layer i's texture as textures[i].
        for (int i = 0; i < LAYERS; ++i)
            this->textures.push_back(atlas->getTexture(layerName(i)));
        // "bench.psd" must read the same here, in each record's "doc" and in the addPSD call.
        AssetPool::ref().addObject("textures", std::make_shared<const nlohmann::json>(textures));
        AssetPool::ref().addObject("textureTags", std::make_shared<const nlohmann::json>(
                                                      nlohmann::json{{"bench.psd", names}}));
    }

    // Positions wrap within the stage: layer 30 gets x = 1110 % 1024 = 86 and y = 1590 % 768 = 54.
    // Hug is set on 20 layers and the nine-slice grid on 25, all of those among the "-btn" ones;
    // layers 0, 40, 80, 120 and 160 have both.
    static nlohmann::json record(int i) {
        return {{"x", (i * 37) % 1024},
                {"y", (i * 53) % 768},
                {"regPercX", 0.5},
                {"regPercY", 0.5},
                {"hug", i % 10 == 0 ? "B" : ""},
                {"z", 0},
                {"width", 30},
                {"height", 30},
                {"placeholder", false},
                {"url", ""},
                {"grid9", i % 8 == 0 ? "20,20,20,20" : ""},
                {"grid9W", i % 8 == 0 ? "200" : ""},
                {"grid9H", ""},
                {"txt", ""},
                {"html", ""},
                {"md", ""},
                {"txtprops", ""},
                {"ds", ""},
                {"clone", ""},
                {"tilt", "0"},
                {"proxy", ""},
                {"doc", "bench.psd"},
                {"tas", {"missing", "bench"}}};
    }
};

void BM_AddPSD200Layers(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // Made anew in each pass, so destroying the finished tree is timed too, as in the floor.
        display::Sprite doc;
        DispoHelper::addPSD("bench.psd", doc, {&screen.other, &screen.scene});
        benchmark::DoNotOptimize(doc.numChildren());
    }
    state.SetItemsProcessed(state.iterations() * LAYERS);
}
BENCHMARK(BM_AddPSD200Layers)->Unit(benchmark::kMicrosecond);

void BM_Floor200PlacedEngineObjects(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        display::Sprite doc;
        for (int i = 0; i < LAYERS; ++i) {
            std::shared_ptr<display::DisplayObject> object;
            if (i % 4 == 0)
                object = std::make_shared<display::Button>(screen.textures[size_t(i)]);
            else
                object = std::make_shared<display::Image>(screen.textures[size_t(i)]);
            // Half of a 60 x 60 region, the counterpart of the records' 0.5 registration; the
            // position repeats the formula in record(). Hug and nine-slice have no counterpart
            // here.
            object->setPivot(30, 30);
            object->setPosition((i * 37) % 1024, (i * 53) % 768);
            doc.addChild(object);
        }
        benchmark::DoNotOptimize(doc.numChildren());
    }
    // Counted per layer as above, so the two item rates compare directly.
    state.SetItemsProcessed(state.iterations() * LAYERS);
}
BENCHMARK(BM_Floor200PlacedEngineObjects)->Unit(benchmark::kMicrosecond);

} // namespace
