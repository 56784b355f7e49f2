#pragma once
#include "app/models/ConfigData.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AppRun.hpp"

#include <functional>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class Cursive;
class CursiveModule;

namespace cursivefixture {

// A tracing module's assets over this build's pack: its atlas (every picture a small white
// cell, sized by its layout record), records, stroke file, skeleton and sounds. The guide is
// 400 x 400 art points on the board centre, the letter 110 wide, the start dot 40 wide and
// the other dots 24; on the 1024 x 768 desktop one art point is one stage point, and a stroke
// point (x, y) lands at (x / 2, y / 2).
struct ModuleSetup {
    std::string key = "c05";
    nlohmann::json strokes;
    bool word = false;
    bool info = false;
    bool anim = false;
    bool feature = false;
    // The pack's own assets of the module, as they are (the fields above are then unused).
    bool usePack = false;
};

std::string uniqueTempDir(const std::string& tag);
// A fresh assets folder; the pack's own files are linked, not copied.
std::string makeAssets(const ModuleSetup& module);

// A straight stroke between two stage points, as a stroke file holds it.
nlohmann::json straightStroke(double x0, double y0, double x1, double y1);
nlohmann::json dotStroke(double x, double y);
nlohmann::json strokeFile(const std::vector<nlohmann::json>& strokes);

std::shared_ptr<CursiveModule> moduleOf(const std::string& key);
// Marks the module finished with a drawing of `entries` list entries along y 384.
void seedDrawing(const std::string& key, size_t entries);

// The app on those assets, with stand-ins for the home screen and the module menu.
struct TraceRun {
    explicit TraceRun(const ModuleSetup& setup, const std::string& dataDir = "",
                      std::vector<std::string> extraArgs = {});
    // Takes the folders it made away again.
    ~TraceRun();
    TraceRun(const TraceRun&) = delete;
    TraceRun& operator=(const TraceRun&) = delete;
    // Opens the module from the splash (or from the menu stand-in) and waits for it.
    void open(bool fromMenu = false);
    // The scene opened last; held, so that it outlives its stay on screen.
    Cursive& scene() const;
    // Steps until the scene's input opens for the next stroke.
    bool runUntilInputOpen(double maxSeconds = 20);
    // Feeds every dot of the stroke shown to the finger, press to release.
    void traceStroke(double jitter = 0);
    // Traces every stroke to the module's completion.
    bool traceAll(double jitter = 0, double maxSeconds = 120);
    // One touch phase at a stage point, then one frame.
    void touch(runtime::TouchPhase phase, double x, double y);
    // Seconds since the scene arrived.
    double since() const { return app->now() - arrivedAt; }
    // Steps until `done` and answers the time since arrival, or -1 after `maxSeconds`.
    double timeOf(const std::function<bool()>& done, double maxSeconds = 30);

    // What the stand-ins were last opened with.
    ConfigData menuConfig, homeConfig;

    ModuleSetup setup;
    std::unique_ptr<testsupport::AppRun> app;
    double arrivedAt = 0;
    std::shared_ptr<display::DisplayObject> held;
    // Made for this run, removed with it.
    std::vector<std::string> ownFolders;
};

} // namespace cursivefixture
