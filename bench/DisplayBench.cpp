// Display engine costs on the software renderer at 1024 x 768, each next to its floor.
#include "bench/BenchScreen.hpp"
#include "platform/display/AssetManager.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

using namespace display;

namespace {

// Same size as BenchScreen's surface, so the random positions below spread over the whole picture.
constexpr int W = 1024, H = 768;

// A 256 x 256 atlas: a soft dot (0..31) and a picture (32..95) with some alpha.
std::shared_ptr<TextureAtlas> makeAtlas() {
    std::vector<std::uint32_t> px(256 * 256, 0);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // The dot is a disc of radius 15 around (16, 16), fully opaque or fully clear: (16, 2)
            // gives 196 < 225, so 255, while (16, 1) gives 225, so 0.
            std::uint32_t a = x < 32 && y < 32
                                  ? ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 225 ? 255 : 0)
                                  : 200;
            // x and y stop at 95, so the doubled values reach at most 190 and stay inside their
            // bytes.
            px[size_t(y) * 256 + x] =
                (a << 24) | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 2) << 8 | 128;
        }
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromPixels(px.data(), 256, 256));
    atlas->addRegion("dot", {0, 0, 32, 32});
    atlas->addRegion("pic", {32, 0, 64, 64});
    return atlas;
}

// The scene of the frame benchmarks: a 2,000-quad mesh and a tree of 300 images.
void buildScene(Stage& stage, const TextureAtlas& atlas) {
    // The fixed seed makes every run draw the same scene. The dots take their numbers first, and
    // the floor benchmark replays them, so a draw added before or inside the dot loop has to be
    // added there too.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, W), uy(0, H), ur(-0.5, 0.5);
    auto mesh = stage.addChild(std::make_shared<MeshBatch>());
    // One local image serves as a stamp, moved before each addMesh; only the mesh itself joins the
    // stage.
    Image dot(atlas.getTexture("dot"));
    dot.setScale(0.4);
    for (int i = 0; i < 2000; ++i) {
        dot.setPosition(ux(rng), uy(rng));
        mesh->addMesh(dot);
    }
    // The mesh is child 0 and these groups are children 1 to 10; the floor benchmark relies on
    // that order.
    for (int g = 0; g < 10; ++g) {
        auto group = stage.addChild(std::make_shared<Sprite>());
        for (int i = 0; i < 30; ++i) {
            auto img = group->addChild(std::make_shared<Image>(atlas.getTexture("pic")));
            // The middle of the 64 x 64 picture, so each image turns about its own centre.
            img->setPivot(32, 32);
            img->setPosition(ux(rng), uy(rng));
            img->setRotation(ur(rng));
            img->setScale(0.75);
        }
    }
}

void BM_EngineFrame(benchmark::State& state) {
    BenchScreen s;
    auto atlas = makeAtlas();
    buildScene(*s.engine->stage(), *atlas);
    for (auto _ : state)
        s.engine->render(true);
    state.counters["drawCalls"] = s.engine->drawCalls();
}

// The floor: the same triangles with the same texture, worked out once and sent with two
// direct SDL_RenderGeometry calls (the mesh, the images).
void BM_FloorDirectGeometry(benchmark::State& state) {
    BenchScreen s;
    auto atlas = makeAtlas();
    auto& stage = *s.engine->stage();
    buildScene(stage, *atlas);
    std::vector<SDL_Vertex> mesh, images;
    // Turns four corners into two triangles, 0-1-2 and 1-3-2, written out in full because the draw
    // calls below pass no index list. The cast holds only while MeshVertex has the same memory
    // layout as SDL_Vertex.
    auto addQuad = [](std::vector<SDL_Vertex>& out, const Image& img, const Matrix& m) {
        MeshVertex v[4];
        img.writeQuads(v, m, 1);
        for (int k : {0, 1, 2, 1, 3, 2})
            out.push_back(reinterpret_cast<const SDL_Vertex&>(v[k]));
    };
    // The dots again, from the same random sequence as buildScene.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, W), uy(0, H);
    Image dot(atlas->getTexture("dot"));
    dot.setScale(0.4);
    for (int i = 0; i < 2000; ++i) {
        dot.setPosition(ux(rng), uy(rng));
        // The dot has no parent and the mesh is never moved, so its own matrix already gives stage
        // coordinates.
        addQuad(mesh, dot, dot.transformationMatrix());
    }
    // Starts at 1 to skip the mesh. The casts need every later child to be a Sprite holding only
    // Images.
    for (int i = 1; i < stage.numChildren(); ++i)
        for (auto& c : static_cast<Sprite*>(stage.getChildAt(i).get())->children())
            addQuad(images, static_cast<Image&>(*c), c->getTransformationMatrix(nullptr));
    // Fetched before the loop, so whatever the first request costs is not timed.
    SDL_Texture* tex = atlas->texture()->gpu()->sdlTexture(s.renderer);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_RenderGeometry(s.renderer, tex, mesh.data(), int(mesh.size()), nullptr, 0);
        SDL_RenderGeometry(s.renderer, tex, images.data(), int(images.size()), nullptr, 0);
    }
}

void BM_IdleFrame(benchmark::State& state) {
    BenchScreen s;
    auto atlas = makeAtlas();
    buildScene(*s.engine->stage(), *atlas);
    // The first draw of the new scene happens outside the timing; the loop then measures frames in
    // which nothing has changed.
    s.engine->render();
    for (auto _ : state) {
        s.engine->advanceTime(1.0 / 60);
        benchmark::DoNotOptimize(s.engine->render());
    }
}

// N objects to look through before the one under the point (the bottom one) is found.
void BM_HitTest(benchmark::State& state) {
    // A bare stage with no engine or renderer: only the search is timed.
    Stage stage(W, H);
    stage.addChild(std::make_shared<Quad>(10, 10));
    for (int i = 0; i < state.range(0); ++i) {
        auto box = stage.addChild(std::make_shared<Sprite>());
        // These quads cover 500 to 510 both ways, so the point (5, 5) misses each of them and hits
        // only the quad added first.
        box->addChild(std::make_shared<Quad>(10, 10))->setPosition(500, 500);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.hitTest({5, 5}));
    state.SetComplexityN(state.range(0));
}

struct AtlasFiles {
    // Must stay declared before png, whose initialiser reads it.
    std::string dir = (std::filesystem::temp_directory_path() / "pelmora-bench-atlas").string();
    std::string png = dir + "/big~2x.png";
    AtlasFiles() {
        std::filesystem::create_directories(dir);
        std::mt19937 rng(3);
        std::vector<std::uint32_t> px(2048 * 2048);
        // A checkerboard of 64-pixel cells: pixel 0 is in an even cell and gets opaque noise,
        // pixel 64 is in an odd one and gets the flat colour.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (i / 2048 / 64 + i % 2048 / 64) % 2 ? 0xFF20A0C0 : (rng() | 0xFF000000);
        // The surface borrows px instead of copying it, so px has to live until the save is done.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 2048, 2048, 32, 2048 * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        IMG_SavePNG(s, png.c_str());
        SDL_FreeSurface(s);
        std::ofstream xml(dir + "/big~2x.xml");
        xml << "<TextureAtlas imagePath=\"big~2x.png\">\n";
        // 16 x 16 tiles of 128 pixels fill the 2048-pixel sheet exactly; t17 lies at (128, 128).
        for (int i = 0; i < 256; ++i)
            xml << "<SubTexture name=\"t" << i << "\" x=\"" << (i % 16) * 128 << "\" y=\""
                << (i / 16) * 128 << "\" width=\"128\" height=\"128\"/>\n";
        xml << "</TextureAtlas>\n";
    }
};

const AtlasFiles& atlasFiles() {
    // The files are written on the first call, which both benchmarks make before their timed
    // loops.
    static AtlasFiles f;
    return f;
}

void BM_AtlasLoad(benchmark::State& state) {
    const auto& f = atlasFiles();
    BenchScreen s;
    for (auto _ : state) {
        // A new manager each pass, so no pass finds the atlas already loaded; its destruction is
        // timed as well.
        AssetManager am(2);
        am.enqueue(f.dir);
        bool done = false;
        am.loadQueue([&](double p) { done = p == 1; });
        // Steps the engine's clock until the callback reports exactly 1, the only thing that ends
        // this loop.
        while (!done)
            s.engine->advanceTime(1.0 / 60);
        benchmark::DoNotOptimize(am.getTexture("t5"));
    }
}

void BM_FloorImgLoadAndUpload(benchmark::State& state) {
    const auto& f = atlasFiles();
    BenchScreen s;
    for (auto _ : state) {
        SDL_Surface* surf = IMG_Load(f.png.c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(s.renderer, surf);
        SDL_FreeSurface(surf);
        // Without this each pass would leave another 2048 x 2048 texture behind.
        SDL_DestroyTexture(t);
    }
}

} // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDirectGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);
// Runs with 10, 100, 1,000 and 10,000 objects and fits the times to a straight line, using the N
// set in the benchmark.
BENCHMARK(BM_HitTest)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);
BENCHMARK(BM_AtlasLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorImgLoadAndUpload)->Unit(benchmark::kMillisecond);
