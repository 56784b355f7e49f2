#include "app/core/Main.hpp"

#include "app/analytics/AnalyticsMan.hpp"
#include "app/animation/Trans.hpp"
#include "app/core/Navi.hpp"
#include "app/core/RootCanvas.hpp"
#include "app/core/Scaler.hpp"
#include "app/core/Scene.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "content/managers/AppMan.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/FrameLog.hpp"
#include "platform/runtime/SoundSystem.hpp"

// The display engine follows one touch at a time.
static_assert(!Config::MULTITOUCH_ENABLED);

namespace {

double channel(std::uint32_t rgb, int shift) {
    return double((rgb >> shift) & 0xFF) / 255;
}

bool clearTo(std::uint32_t rgb) {
    return runtime::clearFrame(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0));
}

std::string sceneName(const SceneLoadInfo* info) {
    return info && info->scene ? info->scene->sceneClass().name() : "";
}

// The frame log's label: the scene in front, "A>B" while B comes in.
std::string frameLabel() {
    auto& navi = Navi::ref();
    std::string now = sceneName(navi.current()), next = sceneName(navi.next());
    return next.empty() ? now : now + ">" + next;
}

// Every named button a scene shows and where it is on the stage, so that a runner outside the
// app can press it: "button X Y W H NAME".
void noteButtons(const display::DisplayObject& object, const display::DisplayObject* stage) {
    if (!object.visible() || !object.touchable()) return;
    if (dynamic_cast<const display::Button*>(&object) && !object.name().empty()) {
        display::Rectangle r = object.getBounds(stage);
        runtime::Runtime::ref().noteInFrameLog(
            "button " + runtime::boxText(r.x, r.y, r.width, r.height) + " " + object.name());
        return;
    }
    if (auto* sprite = dynamic_cast<const display::Sprite*>(&object))
        for (const auto& child : sprite->children())
            noteButtons(*child, stage);
}

} // namespace

Main::Main(std::shared_ptr<INativeStage> nativeStage, StepListener onStep)
    : nativeStage_(std::move(nativeStage)), onStep_(std::move(onStep)) {
    // Uncaught errors would be shown in an alert with DISPLAY_RUNTIME_ERRORS_IN_PROD; it is
    // off, so they get no handling of the app's own.
    // Opened before any manager holds a sound, so it closes after all of them.
    runtime::SoundSystem::ref();
    if (auto seed = runtime::Runtime::ref().options().seed) RandomSource::seedShared(*seed);
    runtime::Runtime::ref().setDrawer([this](bool) { return clearTo(runtimeStageColor_); });
    init();
}

Main::~Main() {
    auto& rt = runtime::Runtime::ref();
    for (auto id : listeners_)
        rt.removeListener(id);
    if (blackStageTimeout_) rt.clearTimeout(blackStageTimeout_);
    engine_.reset();
    rt.setDrawer(nullptr);
    rt.setFrameLabel(nullptr);
}

void Main::step(const std::string& name) {
    if (onStep_) onStep_(name);
}

void Main::init() {
    step("sniff");
    DeviceInfo::ref().sniff(nativeStage_, [this] { onDeviceSniffed(); });
}

void Main::onDeviceSniffed() {
    bool desktop = DeviceInfo::ref().deviceType == DeviceInfo::TYPE_DESKTOP;
    setUpStage(desktop);
    saveSingletonRefs();
    step("activateListener");
    listeners_.push_back(runtime::Runtime::ref().onActivate([this] {
        // The runtime has no rendering quality to set again; a full frame is drawn at once.
        engine_->start();
        engine_->requestRedraw();
    }));
    step("transitions");
    Trans::registerDefaults();
    startEngine();
    if (Config::KEEP_APP_AWAKE) {
        step("keepAwake");
        runtime::Runtime::ref().setKeepAwake(true);
    }
    if (desktop && Config::FULLSCREEN_MODE_ON_LAUNCH && !Config::FULLSCREEN_STRETCH_TO_FIT)
        centreViewportOnResize();
    if (!desktop) listenToNativeActivation();
}

// The viewport in device pixels, the engine, its stage in stage points and the scaler.
void Main::setUpStage(bool desktop) {
    const DeviceInfo& device = DeviceInfo::ref();
    step("viewport");
    setViewport({0, 0, device.screenSizePx.width, device.screenSizePx.height});
    if (desktop && Config::FULLSCREEN_MODE_ON_LAUNCH) enterFullScreen();
    step("engine");
    createEngine();
    step("stageSize");
    engine_->setStageSize(device.screenSizePt.width, device.screenSizePt.height);
    step("scaler");
    Scaler::ref().setup(device.screenSizePt.width, device.screenSizePt.height);
    runtime::Runtime::ref().noteInFrameLog("scale " +
                                           std::to_string(Scaler::defaultCoordSpaceFactor) + " " +
                                           std::to_string(Scaler::uiCoordSpaceFactor));
}

void Main::setViewport(const Rect& viewport) {
    viewport_ = viewport;
    runtime::Runtime::ref().setViewport(int(viewport.x), int(viewport.y), int(viewport.width),
                                        int(viewport.height));
}

void Main::enterFullScreen() {
    auto& rt = runtime::Runtime::ref();
    rt.setFullScreen(true);
    double screenW = rt.windowWidthPx(), screenH = rt.windowHeightPx();
    if (Config::FULLSCREEN_STRETCH_TO_FIT) return setViewport({0, 0, screenW, screenH});
    setViewport({MathsUtils::round((screenW - viewport_.width) / 2),
                 MathsUtils::round((screenH - viewport_.height) / 2), viewport_.width,
                 viewport_.height});
}

void Main::createEngine() {
    engine_ = std::make_unique<display::RuntimeEngine>(DeviceInfo::ref().screenSizePt.width,
                                                       DeviceInfo::ref().screenSizePt.height,
                                                       runtimeStageColor_);
}

// The managers, each made on first use, in an order that matters: Navi reads the device
// type, AudioMan listens for activation on the engine's stage, AppMan's catalogue compares
// stored drawings with the stage size; AnalyticsMan builds the analytics client.
void Main::saveSingletonRefs() {
    step("DeviceInfo");
    deviceInfoRetain = &DeviceInfo::ref();
    step("Scaler");
    scalerRetain = &Scaler::ref();
    step("AssetPool");
    assetPoolRetain = &AssetPool::ref();
    step("Navi");
    naviRetain = &Navi::ref();
    step("AudioMan");
    audioManRetain = &AudioMan::ref();
    step("AppMan");
    appManRetain = &AppMan::ref();
    step("AnalyticsMan");
    analyticsManRetain = &AnalyticsMan::ref();
}

// The root canvas is made once the engine runs, as with a GPU context that comes a frame
// later; so no scene can be asked for before the start-up sequence has ended.
void Main::startEngine() {
    step("engineStart");
    runtime::Runtime::ref().setFrameLabel([this] { return labelFrame(); });
    engine_->start();
    engine_->onNextFrame([this] {
        step("rootCanvas");
        engine_->stage()->addChild(RootCanvas::create());
    });
}

// Asked only while a frame log is written: a scene that has just settled in front lists its
// buttons there.
std::string Main::labelFrame() {
    std::string label = frameLabel();
    if (label != lastFrameLabel_ && label.find('>') == std::string::npos)
        if (const SceneLoadInfo* info = Navi::ref().current(); info && info->scene)
            noteButtons(*info->scene, engine_->stage().get());
    lastFrameLabel_ = label;
    return label;
}

void Main::centreViewportOnResize() {
    auto& rt = runtime::Runtime::ref();
    listeners_.push_back(rt.onResize([this](int w, int h) {
        setViewport({MathsUtils::round((w - viewport_.width) / 2),
                     MathsUtils::round((h - viewport_.height) / 2), viewport_.width,
                     viewport_.height});
    }));
    blackStageTimeout_ = rt.setTimeout(0.1, [this] { runtimeStageColor_ = 0x000000; });
}

void Main::listenToNativeActivation() {
    step("nativeActivation");
    auto& rt = runtime::Runtime::ref();
    listeners_.push_back(rt.onDeactivate([this] { onStageDeactivate(); }));
    listeners_.push_back(rt.onActivate([this] { onStageActivate(); }));
}

void Main::onStageDeactivate() {
    if (engine_) engine_->stop();
}

void Main::onStageActivate() {
    if (engine_) engine_->start();
}
