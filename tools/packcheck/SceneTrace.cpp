// Traces tracing modules through the tracing scene, headless, as a child's finger would follow
// their stroke files exactly, and writes what the scene shows at the end: per module a PNG
// whose red channel is the guide's coverage and green channel the drawing's, and a JSON line.
// With --taps, each closed stroke is first tapped at its start (which must not check it off)
// and that moment is written too, as KEY-tap-N.png. With --swipes, each closed stroke is also
// swiped straight across, once for each swipe of ExactTrace::loopSwipes, in a run of its own
// after the strokes before it are traced exactly; a swipe that checks the stroke off must leave
// it painted, so the rest is traced and the end written as KEY-swipe-N-NAME.png.
//
//   packcheck-scenetrace --assets DIR --out DIR [--device desktop|phone] [--taps] [--swipes]
//                        KEY...
#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Cursive.hpp"
#include "content/scenes/CursiveTouchTest.hpp"
#include "platform/display/MeshBatch.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/ExactTrace.hpp"
#include "tests/support/ObjectCoverage.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AppRun;
using testsupport::ExactTrace;
using testsupport::ObjectCoverage;
using testsupport::SceneProbe;

struct Options {
    std::string assets, out, device = "desktop";
    bool taps = false, swipes = false;
    std::vector<std::string> keys;
};

class SceneTrace {
public:
    explicit SceneTrace(const Options& options) : o_(options) {}

    nlohmann::json run(const std::string& key) {
        nlohmann::json line = trace(key);
        if (!o_.swipes || !line.value("complete", false)) return line;
        line["swiped"] = nlohmann::json::array();
        for (size_t k : line["closed"])
            for (const auto& swipe : ExactTrace::loopSwipes()) {
                testsupport::CleanState::reset(); // each run in an app of its own
                line["swiped"].push_back(swiped(key, k, swipe));
            }
        return line;
    }

private:
    static std::string atlasOf(const std::string& key) {
        return (key[0] == 'd' ? "drawing-" : "cursive-") + key;
    }

    // The module opened in `app` from the splash; null when it never arrives.
    static std::shared_ptr<Cursive> open(AppRun& app, const std::string& key) {
        Scenes::SCENE_CURSIVE.registerScene<Cursive>();
        app.standIn(Scenes::SCENE_HOME);
        app.standIn(Scenes::SCENE_CURSIVE_MENU);
        if (!app.runUntilArrived("Splash", 120)) return nullptr;
        Navi::ref().openScene(Scenes::SCENE_CURSIVE, false, nullptr, ConfigData{{"modKey", key}});
        if (!app.runUntilArrived("Cursive", 120)) return nullptr;
        // Held, so that the scene outlives its stay on screen.
        return std::static_pointer_cast<Cursive>(app.current()->sharedPtr());
    }

    AppRun newApp() const { return AppRun("", {"--assets", o_.assets, "--device", o_.device}); }

    // Every stroke traced exactly, the closed ones tapped first with --taps.
    nlohmann::json trace(const std::string& key) {
        const std::string atlas = atlasOf(key);
        nlohmann::json line = {{"module", atlas}, {"device", o_.device}};
        AppRun app = newApp();
        const auto held = open(app, key);
        if (!held) return fail(line, "the module never arrived");
        auto& s = *held;
        const auto& strokes = SceneProbe::strokes(s);
        line["strokes"] = strokes.size();
        line["closed"] = line["tapped"] = line["tapCompleted"] = nlohmann::json::array();
        for (size_t k = 0; k < strokes.size(); ++k) {
            if (!app.runUntil([&] { return SceneProbe::cursiveDrawingMode(s); }, 60))
                return fail(line, "stroke " + std::to_string(k) + " never opened");
            const bool closed =
                CursiveTouchTest::isClosed(SceneProbe::dots(s), SceneProbe::drawDotRad(s));
            if (closed) line["closed"].push_back(k);
            if (o_.taps && closed) tap(app, s, atlas, k, line);
            if (SceneProbe::cursiveDrawingMode(s))
                ExactTrace::follow(app, s, ExactTrace::curveOf(s, strokes[k]));
            if (SceneProbe::cursiveDrawingMode(s))
                return fail(line, "stroke " + std::to_string(k) + " stayed open at dot " +
                                      std::to_string(SceneProbe::drawDotCheckIndex(s)));
        }
        line["complete"] = true;
        line["picture"] = write(s, atlas);
        return line;
    }

    // A fresh run in which closed stroke `k` takes `swipe`: whether that checks it off, and then
    // the picture of the module traced to its end.
    nlohmann::json swiped(const std::string& key, size_t k, const ExactTrace::LoopSwipe& swipe) {
        nlohmann::json out = {{"stroke", k}, {"swipe", swipe.name}, {"completed", false}};
        AppRun app = newApp();
        const auto held = open(app, key);
        if (!held) return failed(out, "the module never arrived");
        auto& s = *held;
        const auto& strokes = SceneProbe::strokes(s);
        for (size_t i = 0; i < strokes.size(); ++i) {
            if (!app.runUntil([&] { return SceneProbe::cursiveDrawingMode(s); }, 60))
                return failed(out, "stroke " + std::to_string(i) + " never opened");
            const auto curve = ExactTrace::curveOf(s, strokes[i]);
            if (i != k) {
                ExactTrace::follow(app, s, curve);
                if (SceneProbe::cursiveDrawingMode(s))
                    return failed(out, "stroke " + std::to_string(i) + " stayed open");
                continue;
            }
            ExactTrace::swipeAcross(app, s, curve, swipe);
            if (SceneProbe::cursiveDrawingMode(s)) return out;
            out["completed"] = true;
        }
        out["picture"] = write(s, atlasOf(key) + "-swipe-" + std::to_string(k) + "-" + swipe.name);
        return out;
    }

    // Two taps at the stroke's start: the first checks the start dot off, the second must not
    // find the stroke's end there.
    void tap(AppRun& app, Cursive& s, const std::string& atlas, size_t k, nlohmann::json& line) {
        const Point p = SceneProbe::dots(s).front();
        app.tap(p.x, p.y);
        if (SceneProbe::cursiveDrawingMode(s)) app.tap(p.x, p.y);
        line["tapped"].push_back(k);
        if (!SceneProbe::cursiveDrawingMode(s)) line["tapCompleted"].push_back(k);
        write(s, atlas + "-tap-" + std::to_string(k));
    }

    std::string write(Cursive& s, const std::string& name) const {
        const auto guide = ObjectCoverage::of(*SceneProbe::guide(s));
        const auto paint = ObjectCoverage::of(*SceneProbe::drawCanvas(s));
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, guide.width, guide.height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < guide.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                         y * out->pitch);
            for (int x = 0; x < guide.width; ++x)
                row[x] = 0xFF000000u | std::uint32_t(guide.at(x, y)) << 16 |
                         std::uint32_t(paint.at(x, y)) << 8;
        }
        const std::string path = (std::filesystem::path(o_.out) / (name + ".png")).string();
        IMG_SavePNG(out, path.c_str());
        SDL_FreeSurface(out);
        return path;
    }

    static nlohmann::json failed(nlohmann::json& swipe, const std::string& why) {
        swipe["error"] = why;
        return swipe;
    }

    static nlohmann::json fail(nlohmann::json& line, const std::string& why) {
        line["complete"] = false;
        line["error"] = why;
        return line;
    }

    Options o_;
};

int usage() {
    std::cerr << "usage: packcheck-scenetrace --assets DIR --out DIR [--device desktop|phone] "
                 "[--taps] [--swipes] KEY...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--out" || a == "--device") && i + 1 < argc)
            (a == "--assets" ? o.assets : a == "--out" ? o.out : o.device) = argv[++i];
        else if (a == "--taps")
            o.taps = true;
        else if (a == "--swipes")
            o.swipes = true;
        else if (!a.empty() && a[0] != '-')
            o.keys.push_back(a);
        else
            return usage();
    }
    if (o.assets.empty() || o.out.empty() || o.keys.empty()) return usage();
    std::filesystem::create_directories(o.out);
    SceneTrace trace(o);
    for (const auto& key : o.keys) {
        nlohmann::json line;
        try {
            line = trace.run(key);
        } catch (const std::exception& e) {
            line = {{"module", key}, {"complete", false}, {"error", e.what()}};
        }
        std::cout << line.dump() << std::endl;
        testsupport::CleanState::reset();
    }
    return 0;
}
