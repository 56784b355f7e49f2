/*
 * Builds a disposable assets folder for one tracing module and drives the app on it. makeAssets
 * links the pack into a temp folder and then writes the module's own layout, atlases, strokes,
 * skeleton and sounds there; layout and atlases come from one picture list, so names and sizes
 * agree. TraceRun starts the app on that folder, open brings the scene up and keeps hold of it,
 * and the trace methods read the scene's dots through SceneProbe and feed them back as touches,
 * with a frame after each. open has to come before scene or tracing, which go through the held
 * pointer.
 */
#include "tests/content/scenes/CursiveFixture.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"
#include "content/scenes/Cursive.hpp"

#include "tests/support/AssetFixtures.hpp"
#include "tests/support/LayoutRecord.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdlib.h>

namespace cursivefixture {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::SceneProbe;

namespace {

// The key's first letter picks the family: d03 gives "drawing", while c05 or an empty key gives
// "cursive". Callers join the result with the key, as in drawing-d03.
std::string prefixOf(const std::string& key) {
    return key[0] == 'd' ? "drawing" : "cursive";
}

// The pack's folder, linked entry by entry except the paths that the fixture writes.
void linkTree(const fs::path& from, const fs::path& to, const std::vector<fs::path>& own) {
    // A real folder, not a link, so that files written below it later stay out of the pack.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        // With anim/c05.json as an own path, the entry "anim" is `inside` and gets a real folder
        // by recursion; in there c05.json is `mine` and its neighbours are linked. The slash added
        // in the comparison keeps a name that merely begins alike from matching.
        bool mine = false, inside = false;
        for (const auto& p : own) {
            mine = mine || p == target;
            inside = inside || (p.string().rfind(target.string() + "/", 0) == 0);
        }
        // Left out instead of linked, because writing through a link would change the pack's file.
        if (mine) continue;
        if (inside)
            linkTree(entry.path(), target, own);
        else
            fs::create_symlink(entry.path(), target);
    }
}

// One picture, for both its layout record and its atlas cell: position and size in art points, and
// `ui` to send it to the atlas with the -ui suffix.
struct Art {
    std::string name;
    double x, y, w, h;
    bool ui = false;
};

// writeLayout and writeAtlases both read this list, so a picture added here gets its record and
// its cell together. The word and the animation body are there only when the setup asks for them.
std::vector<Art> artOf(const ModuleSetup& m) {
    const std::string& K = m.key;
    std::vector<Art> art = {{"cv-guide-" + K, 512, 384, 400, 400},
                            {"cv-char-" + K, 512, 384, 110, 110},
                            {"common-bg-pattern-0", 100, 100, 60, 60},
                            {"cv-common-start-dot", 0, 0, 40, 40},
                            {"cv-common-dot", 0, 0, 24, 24},
                            {"cv-common-start-arrow", 0, 0, 30, 20},
                            {"cv-common-start-pt", 0, 0, 20, 20},
                            {"common-home-btn-ui", 990, 34, 45, 45, true},
                            {"common-back-btn-ui", 34, 34, 45, 45, true},
                            {"common-play-btn-ui", 512, 384, 90, 90, true},
                            {"common-restart-btn-ui", 34, 734, 45, 45, true}};
    if (m.word) art.push_back({"cv-word-" + K, 700, 384, 150, 100});
    if (m.anim) art.push_back({"anim-" + K + "-body", 512, 150, 200, 200});
    return art;
}

void writeLayout(const fs::path& assets, const ModuleSetup& m) {
    // Starts from the pack's table, so the records of other pictures survive and same-named ones
    // are replaced. It is read from the pack because linkTree leaves this file out of the new
    // folder.
    json table =
        json::parse(std::ifstream(fs::path(testsupport::assetsDir()) / "data/textures.json"));
    const std::string atlas = prefixOf(m.key) + "-" + m.key;
    // The record names its atlas without a scale suffix: for c05 the guide points to cursive-c05
    // and the home button to cursive-c05-ui.
    for (const auto& a : artOf(m))
        table[a.name] =
            testsupport::layoutRecord({{"x", a.x},
                                       {"y", a.y},
                                       {"width", a.w},
                                       {"height", a.h},
                                       {"doc", atlas + ".psd"},
                                       {"tas", json::array({a.ui ? atlas + "-ui" : atlas})}});
    std::ofstream(assets / "data/textures.json") << table.dump();
}

// One white cell a picture, in a row, at the size of its record times the variant's scale.
void writeAtlas(const fs::path& dir, const std::string& base, const std::vector<Art>& art,
                double scale) {
    // The height starts at 1, and the width is raised to 1 below, so an empty picture list still
    // makes a valid surface.
    int w = 0, h = 1;
    // Each cell takes its scaled size rounded up plus a gap of 2 pixels: the 400 wide guide at
    // scale 2 needs 802.
    for (const auto& a : art)
        w += int(std::ceil(a.w * scale)) + 2, h = std::max(h, int(std::ceil(a.h * scale)));
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The gaps turn white as well; the cells are told apart by the XML alone.
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    // The PNG data goes under the .atf name that imagePath repeats.
    const std::string png = (dir / (base + ".atf")).string();
    IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    std::ofstream xml(dir / (base + ".xml"));
    xml << "<TextureAtlas imagePath=\"" << base << ".atf\">\n";
    int x = 0;
    for (const auto& a : art) {
        // Has to round and advance just as the width sum above does, or the last cells would run
        // off the surface. At scale 1 the guide sits at x 0, the letter at 402 and the next
        // picture at 514.
        const int cw = int(std::ceil(a.w * scale)), ch = int(std::ceil(a.h * scale));
        xml << "  <SubTexture name=\"" << a.name << "\" x=\"" << x << "\" y=\"0\" width=\"" << cw
            << "\" height=\"" << ch << "\"/>\n";
        x += cw + 2;
    }
    xml << "</TextureAtlas>\n";
}

void writeAtlases(const fs::path& assets, const ModuleSetup& m) {
    const std::string atlas = prefixOf(m.key) + "-" + m.key;
    std::vector<Art> art, ui;
    // Splits the one list by the same flag that chose the atlas name in the layout record.
    for (const auto& a : artOf(m))
        (a.ui ? ui : art).push_back(a);
    const fs::path dir = assets / "textureatlases";
    // Scales and suffixes have to match the atlas names in makeAssets: a file missing there could
    // be a link into the pack by now.
    for (double v : {1.0, 2.0})
        writeAtlas(dir, atlas + (v == 1 ? "~1x" : "~2x"), art, v);
    for (double v : {1.0, 1.5, 2.0})
        writeAtlas(dir, atlas + "-ui" + (v == 1 ? "~1x" : v == 2 ? "~2x" : "~1.5x"), ui, v);
}

// The slot and its texture carry the name of the body picture in the atlas. Coordinates are twice
// those of the layout record: the bone at 1024, 300 is the picture's 512, 150, and 400 is its
// width of 200 doubled.
void writeSkeleton(const fs::path& assets, const ModuleSetup& m) {
    const std::string slot = "anim-" + m.key + "-body";
    json anims = {{"idle", {{"duration", 1}}}, {"add", {{"duration", 1}}}};
    // The event's string names the boing sound that writeSounds makes for an animated module,
    // halfway through the first second.
    if (m.feature)
        anims["feature"] = {
            {"duration", 2},
            {"events",
             json::array({{{"time", 0.5}, {"name", "sfx"}, {"string", m.key + "-boing"}}})}};
    json skel = {
        {"bones", json::array({{{"name", "root"}, {"x", 1024}, {"y", 300}}})},
        {"slots", json::array({{{"name", slot}, {"bone", "root"}, {"attachment", "body"}}})},
        {"attachments", {{slot, {{"body", {{"texture", slot}, {"width", 400}, {"height", 400}}}}}}},
        {"events", {{"sfx", {{"float", 0}, {"string", ""}}}}},
        {"animations", anims}};
    testsupport::writeText((assets / "anim" / (m.key + ".json")).string(), skel.dump());
}

void writeSounds(const fs::path& assets, const ModuleSetup& m) {
    const fs::path a = assets / "audio";
    const std::string& K = m.key;
    for (const char* s : {"cursive-prompt", "cursive-is-for", "dot-pop"})
        testsupport::writeWav((a / "sfx/cursive" / (std::string(s) + ".wav")).string(), 200);
    for (const char* lang : {"eng", "hin"}) {
        const fs::path l = a / "lang" / lang;
        // A drawing has its word in each language and none of the letter recordings, so the rest
        // of the loop is skipped.
        if (m.key[0] == 'd') {
            testsupport::writeWav((l / "_cursive-drawing-words" / (K + "-word.mp3")).string(), 300);
            continue;
        }
        if (m.info)
            testsupport::writeWav((l / "_cursive-letter-info" / (K + "-info.mp3")).string(), 300);
        // The no-word recording takes the place of the word: a letter gets one or the other.
        if (!m.word)
            testsupport::writeWav((l / "_cursive-no-word" / (K + "-no-word.mp3")).string(), 300);
    }
    // The letter and its word lie under lang/all, one recording for both languages.
    if (m.key[0] != 'd') {
        testsupport::writeWav((a / "lang/all/_cursive-letters" / (K + ".mp3")).string(), 300);
        if (m.word)
            testsupport::writeWav((a / "lang/all/_cursive-words" / (K + "-word.mp3")).string(),
                                  300);
    }
    if (m.anim) {
        testsupport::writeWav((a / "sfx" / ("_anim-" + K) / (K + "-bg.wav")).string(), 300);
        testsupport::writeWav((a / "sfx" / ("_anim-" + K) / (K + "-boing.wav")).string(), 100);
    }
}

} // namespace

// A folder no other process has, even one with the same id in another process namespace
// sharing the temp folder.
std::string uniqueTempDir(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("pelmora-" + tag + "-XXXXXX")).string();
    // mkdtemp fills in the X characters within the string's own buffer, so `pattern` holds the
    // real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for " + tag);
    testsupport::removeAtExit(pattern);
    return pattern;
}

std::string makeAssets(const ModuleSetup& m) {
    // The assets folder is one level below the unique one, which is why TraceRun removes its
    // parent.
    const fs::path assets = fs::path(uniqueTempDir("cursive-assets")) / "assets";
    const std::string atlas = prefixOf(m.key) + "-" + m.key;
    // Whatever the writers below create has to be listed here, so that it is not linked first. A
    // listed path that no writer fills stays absent: without `anim` the module has no skeleton,
    // even if the pack holds one.
    std::vector<fs::path> own = {assets / "data/textures.json",
                                 assets / "data/cursive" / (atlas + ".json"),
                                 assets / "audio/sfx/cursive",
                                 assets / "audio/sfx" / ("_anim-" + m.key),
                                 assets / "audio/lang/all/_cursive-letters",
                                 assets / "audio/lang/all/_cursive-words",
                                 assets / "anim" / (m.key + ".json")};
    for (const char* v : {"~1x.atf", "~1x.xml", "~2x.atf", "~2x.xml", "-ui~1x.atf", "-ui~1x.xml",
                          "-ui~1.5x.atf", "-ui~1.5x.xml", "-ui~2x.atf", "-ui~2x.xml"})
        own.push_back(assets / "textureatlases" / (atlas + v));
    for (const char* lang : {"eng", "hin"})
        for (const char* folder :
             {"_cursive-letter-info", "_cursive-no-word", "_cursive-drawing-words"})
            own.push_back(assets / "audio/lang" / lang / folder);
    // Comes before the writers, since it makes the real folders that ofstream does not create by
    // itself.
    linkTree(testsupport::assetsDir(), assets, own);
    writeLayout(assets, m);
    writeAtlases(assets, m);
    testsupport::writeText((assets / "data/cursive" / (atlas + ".json")).string(),
                           m.strokes.dump());
    if (m.anim) writeSkeleton(assets, m);
    writeSounds(assets, m);
    return assets.string();
}

// Stroke files hold twice the stage coordinates, so the point 412, 384 is written as 824, 768. One
// segment of two points, with its one smooth flag off.
json straightStroke(double x0, double y0, double x1, double y1) {
    return {{"name", "Path 1"},
            {"segments", json::array({json::array({{x0 * 2, y0 * 2}, {x1 * 2, y1 * 2}})})},
            {"smooth", json::array({false})}};
}

// A single point in a single segment, doubled in the same way.
json dotStroke(double x, double y) {
    return {{"name", "000"},
            {"segments", json::array({json::array({{x * 2, y * 2}})})},
            {"smooth", json::array({false})}};
}

json strokeFile(const std::vector<json>& strokes) {
    return {{"strokes", strokes}};
}

// Null when the key belongs to a module of another type.
std::shared_ptr<CursiveModule> moduleOf(const std::string& key) {
    return std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey(key));
}

// Works on the running app's module and stage values, so the app has to know the module by now.
void seedDrawing(const std::string& key, size_t entries) {
    auto d = PlotData::plotDataWithProps(30, Scaler::defaultCoordSpaceFactor, Scaler::stageW,
                                         Scaler::stageH, 0.275);
    // The bound allows two entries for the first point and four for a joined one. By that count
    // 200 entries are 2 + 49 x 4 = 198, and the loop below adds the last two with an unjoined
    // point. x runs from 412 to 611 and then starts over.
    for (size_t i = 0; d->pts.size() + (i ? 4 : 2) <= entries; ++i)
        d->addPoint(412 + double(i % 200), 384, i > 0);
    while (d->pts.size() + 2 <= entries)
        d->addPoint(612, 384, false);
    auto m = moduleOf(key);
    m->setComplete(true);
    m->setPlotData(d);
}

TraceRun::TraceRun(const ModuleSetup& m, const std::string& dataDir,
                   std::vector<std::string> extraArgs)
    : setup(m) {
    if (!m.usePack) {
        const std::string assets = makeAssets(m);
        ownFolders.push_back(fs::path(assets).parent_path().string());
        // Put in front, so that the caller's own arguments follow it.
        extraArgs.insert(extraArgs.begin(), {"--assets", assets});
    }
    std::string data = dataDir;
    // A data folder passed in belongs to the caller and outlives the run; one made here is noted
    // for removal.
    if (data.empty()) ownFolders.push_back(data = uniqueTempDir("cursive-data"));
    app = std::make_unique<testsupport::AppRun>(data, extraArgs);
    // A test binary links only the scenes it names.
    Scenes::SCENE_CURSIVE.registerScene<Cursive>();
    for (auto [cls, config] : {std::pair{&Scenes::SCENE_HOME, &homeConfig},
                               std::pair{&Scenes::SCENE_CURSIVE_MENU, &menuConfig}}) {
        cls->registerFactory([this, cls, config](const ConfigData& c) {
            *config = c;
            return std::make_shared<testsupport::ProbeScene>(*cls, 0x123456, true, app->log);
        });
    }
}

TraceRun::~TraceRun() {
    // The scene goes before the app it ran in, and the app before the folders it works on.
    held.reset();
    app.reset();
    // With an error code remove_all does not throw, which a destructor must not do. It removes
    // links themselves and not their targets, so the pack is left alone.
    std::error_code ignored;
    for (const auto& folder : ownFolders)
        fs::remove_all(folder, ignored);
}

void TraceRun::touch(runtime::TouchPhase phase, double x, double y) {
    app->touch(int(phase), x, y);
    app->step();
}

// Elapsed time is not negative, so -1 cannot be mistaken for a moment that came.
double TraceRun::timeOf(const std::function<bool()>& done, double maxSeconds) {
    return app->runUntil(done, maxSeconds) ? since() : -1;
}

// Loading is paced by the wall clock, so a busy machine takes more frames: the limits are wide.
void TraceRun::open(bool fromMenu) {
    auto arrive = [&](const char* name) {
        if (!app->runUntilArrived(name, 120))
            throw std::runtime_error(std::string(name) + " did not arrive");
    };
    arrive("Splash");
    if (fromMenu) {
        Navi::ref().openScene(Scenes::SCENE_CURSIVE_MENU);
        arrive("CursiveMenu");
    }
    Navi::ref().openScene(Scenes::SCENE_CURSIVE, false, nullptr, ConfigData{{"modKey", setup.key}});
    arrive("Cursive");
    // The newest arrival is the scene just waited for; its time is the zero point of since.
    arrivedAt = app->arrivals.back().second;
    held = app->current()->sharedPtr();
}

// The cast is unchecked and needs the scene that open has stored.
Cursive& TraceRun::scene() const {
    return static_cast<Cursive&>(*held);
}

bool TraceRun::runUntilInputOpen(double maxSeconds) {
    return app->runUntil([&] { return SceneProbe::cursiveDrawingMode(scene()); }, maxSeconds);
}

void TraceRun::traceStroke(double jitter) {
    // The fixed seed repeats the same offsets for every stroke and every run, so a failure with
    // jitter can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> off(-jitter, jitter);
    // A copy, because each touch below steps a frame in which the scene may change its dots.
    const auto dots = SceneProbe::dots(scene());
    // Three dots give Began, Moved and Ended.
    for (size_t i = 0; i < dots.size(); ++i) {
        const auto phase = i == 0                 ? runtime::TouchPhase::Began
                           : i + 1 == dots.size() ? runtime::TouchPhase::Ended
                                                  : runtime::TouchPhase::Moved;
        touch(phase, dots[i].x + off(rng), dots[i].y + off(rng));
    }
    // A lone dot got just its Began above, so the finger is lifted here.
    if (dots.size() == 1) touch(runtime::TouchPhase::Ended, dots[0].x, dots[0].y);
}

bool TraceRun::traceAll(double jitter, double maxSeconds) {
    // One deadline for the whole module; each wait below gets what is left of it.
    const double end = app->now() + maxSeconds;
    // The outro starts at the completion.
    auto completed = [&] { return SceneProbe::exitToMenuAfterNextPlotLineSeq(scene()); };
    while (app->now() < end) {
        // Waits for either state, since after the last stroke the completion comes in place of
        // another opening.
        if (!app->runUntil([&] { return SceneProbe::cursiveDrawingMode(scene()) || completed(); },
                           end - app->now()))
            return false;
        if (completed()) return true;
        // A stroke after which input is still open is traced again on the next round.
        traceStroke(jitter);
    }
    return false;
}

} // namespace cursivefixture
