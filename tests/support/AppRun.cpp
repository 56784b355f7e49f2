/*
 * Runs the app inside the test process and lets the test drive it frame by frame. The constructor
 * sets up the runtime, the scene registry and the app's root object in that order, then subscribes
 * to scene arrivals. Time moves only through step(), which the waiting, tapping and screenshot
 * helpers call, so a test sees no progress between calls.
 */
#include "tests/support/AppRun.hpp"

#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scene.hpp"
#include "app/events/NaviEvent.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Anim.hpp"
#include "content/scenes/BadgeAttain.hpp"
#include "content/scenes/Combo.hpp"
#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/Debug.hpp"
#include "content/scenes/Home.hpp"
#include "content/scenes/Info.hpp"
#include "content/scenes/LangGate.hpp"
#include "content/scenes/Settings.hpp"
#include "content/scenes/Setup.hpp"
#include "content/scenes/Splash.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/TestPaths.hpp"

namespace testsupport {

namespace {

// The app links every scene in whole; a test binary only what it names.
void registerAppScenes() {
    // These come before Main is made in the constructor, so the factories are in place when the
    // app starts.
    Scenes::SCENE_SETUP.registerScene<Setup>();
    Scenes::SCENE_SPLASH.registerScene<Splash>();
    Scenes::SCENE_LANG_GATE.registerScene<LangGate>();
    Scenes::SCENE_HOME.registerScene<Home>();
    Scenes::SCENE_BADGE_ATTAIN.registerScene<BadgeAttain>();
    Scenes::SCENE_CURSIVE_MENU.registerScene<CursiveMenu>();
    Scenes::SCENE_COMBO.registerScene<Combo>();
    Scenes::SCENE_ANIM.registerScene<Anim>();
    Scenes::SCENE_DEBUG.registerScene<Debug>();
    Scenes::SCENE_SETTINGS.registerScene<Settings>();
    Scenes::SCENE_INFO.registerScene<Info>();
}

} // namespace

AppRun::AppRun(std::string dataDirIn, const std::vector<std::string>& extraArgs)
    : dataDir(dataDirIn.empty() ? freshTempDir("app-run") : std::move(dataDirIn)) {
    // The shots folder given here is the one that shot() builds its answer from; change both
    // together.
    std::vector<std::string> args = {
        "--headless",           "--assets",          assetsDir(), "--data", dataDir, "--shots",
        binaryDir() + "/shots", "--draw-shots-only", "--ads",     "off"};
    // Extra options go last, so an --ads given by the test follows the default "off".
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    runtime::Runtime::ref().init(runtime::parseOptions(args));
    registerAppScenes();
    main_ = std::make_unique<Main>(std::make_shared<RuntimeNativeStage>());
    // Subscribing comes after Main is built, so an arrival during its construction is not logged.
    listen();
}

// Defined here because the header only forward-declares Main, and unique_ptr needs the whole type
// to delete it.
AppRun::~AppRun() = default;

void AppRun::listen() {
    Navi::ref().on<NaviEvent>(NaviEvent::SCENE_DID_ARRIVE, [this](NaviEvent&) {
        auto name = currentName();
        log.add("arrive " + name);
        // The frame counter rises after the runtime's step, so an arrival during the 31st step is
        // stamped 30 / 60 = 0.5 s.
        arrivals.emplace_back(name, now());
    });
}

void AppRun::standIn(const SceneClass& sceneClass, std::uint32_t bgCol) {
    // The factory keeps `this` for the log, so it must not run once this AppRun is gone.
    sceneClass.registerFactory([this, sceneClass, bgCol](const ConfigData&) {
        return std::make_shared<ProbeScene>(sceneClass, bgCol, true, log);
    });
}

void AppRun::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        runtime::Runtime::ref().step();
        ++frames_;
    }
}

bool AppRun::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const long limit = frames_ + long(maxSeconds / FRAME);
    // The condition is tested before the limit, so one that comes true on the very last frame
    // still counts, and one that already holds costs no frame.
    while (!done()) {
        if (frames_ >= limit) return false;
        step();
    }
    return true;
}

bool AppRun::runUntilArrived(const std::string& sceneName, double maxSeconds) {
    // The name alone is not enough: Navi must be unlocked too.
    return runUntil([&] { return currentName() == sceneName && !Navi::ref().locked(); },
                    maxSeconds);
}

void AppRun::touch(int phase, double x, double y) {
    // Without an engine the touch is dropped silently.
    if (auto* engine = main_->engine())
        engine->engine().handleTouch(runtime::TouchPhase(phase), x, y);
}

void AppRun::tap(double x, double y) {
    touch(int(runtime::TouchPhase::Began), x, y);
    // Press and release fall in separate frames, so a tap costs two.
    step();
    touch(int(runtime::TouchPhase::Ended), x, y);
    step();
}

Scene* AppRun::current() const {
    const auto* info = Navi::ref().current();
    return info ? info->scene.get() : nullptr;
}

std::string AppRun::currentName() const {
    auto* scene = current();
    return scene ? scene->sceneClass().name() : "";
}

std::string AppRun::nextName() const {
    const auto* info = Navi::ref().next();
    return info && info->scene ? info->scene->sceneClass().name() : "";
}

std::string AppRun::shot(const std::string& name) {
    runtime::Runtime::ref().requestShot(name);
    // The request is followed by one frame, so taking a shot also moves the app on by 1/60 s.
    step();
    return binaryDir() + "/shots/" + name + ".png";
}

} // namespace testsupport
