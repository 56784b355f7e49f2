/*
 * Shows the opening scene and leads on to the home screen or the language gate. build places the
 * scenery and three skeletons under a cover in the boot colour; arrival fades the cover and starts
 * a chain in which the mascot runs first, the title follows after a delay and the subtitle after
 * another. A touch or, if enabled, the end of a wait moves on by way of the consent form. Leaving
 * stops the listeners, the pending reveals and the skeletons.
 */
#include "content/scenes/Splash.hpp"

#include "app/ads/AdMan.hpp"
#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/LangMan.hpp"
#include "content/scenes/Settings.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <array>

namespace {

const bool registered = Scenes::SCENE_SPLASH.registerScene<Splash>();

// The step slots of the pending reveals.
const std::string revealTitleDelay = "revealTitleDelay",
                  revealSubtitleDelay = "revealSubtitleDelay";

const std::string ATLAS = "splash";
const std::string PSD = "splash.psd";
const std::string MASCOT_PLACING_PREFIX = "anim-splashphant-";
// The step, in seconds, by which the reveals push the main clock forward.
constexpr double FRAME = 1.0 / 60;

// Scenery that spreads over a stage wider than the art board.
const std::array<const char*, 15> SPREAD = {
    "splash-tuft-sharp-0", "splash-tuft-sharp-1", "splash-tuft-sharp-2", "splash-tuft-sharp-3",
    "splash-tuft-round-0", "splash-tuft-round-1", "splash-tuft-round-2", "splash-tuft-round-3",
    "splash-tuft-round-4", "splash-tree",         "splash-fronds",       "splash-sapling",
    "splash-leaves",       "splash-flowers",      "splash-palm"};

} // namespace

Splash::Splash(const ConfigData&) : Scene(Scenes::SCENE_SPLASH, BG_COL) {}

Splash::~Splash() = default;

void Splash::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
    for (const char* skel : {"splashphant.json", "title.json", "subtitle.json"})
        assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_ANIM_DIR, skel));
    assets->enqueue(
        AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, Config::AUDIO_SFX_DIR_NAME, "splash"));
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, Config::AUDIO_LANG_DIR_NAME,
                                             LangMan::ref().prefLangKeyOrRandom(), "splash"));
}

void Splash::build() {
    DispoHelper::addPSD(
        PSD, *this, {assets.get()}, {},
        {"^splash-titlechar-[0-9]*$", "^splash-subchar-[0-9]*$", "^anim-splashphant-.*$"});
    spreadScenery();
    phanty = spawnOnTop("splashphant");
    // Without a placing texture the mascot stays where it was spawned.
    if (auto placing = assets->getTextureNameMatching("^" + MASCOT_PLACING_PREFIX))
        AnimHelper::positionSkelBySlotToTx(*phanty, *placing);
    subtitle = spawnOnTop("subtitle");
    // Subtitle and title are both hidden until their reveals, one by alpha and the other by
    // visibility, and each reveal undoes its own.
    subtitle->setAlpha(0);
    AnimHelper::positionSkelToTx(*subtitle, "splash-subtitle-lite");
    title = spawnOnTop("title");
    title->setVisible(false);
    AnimHelper::positionSkelToTx(*title, "splash-title");
    // The boot colour over everything, so the pan in changes nothing on screen.
    q = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, AppTheme::INITIAL_BG_COL);
    addChild(q);
    ready();
}

void Splash::spreadScenery() {
    for (const char* name : SPREAD) {
        auto child = getChildByName(name);
        if (!child) continue;
        const auto& info = *DispoHelper::textureInfo(name);
        // Keeps a layer's share of the width: one a quarter of the way across the art board goes
        // to x 400 on a stage 1600 wide. The hug is applied to this new x, and the position is
        // saved last so that it includes both.
        child->setX(MathsUtils::round(info.x / Config::SCALER_ART_BASE_W * Scaler::stageW));
        DispoHelper::applyHug(*child);
        DispoHelper::savePos(*child);
    }
}

// The skeleton joins the scene but not the clock. It holds still until startAnims or a reveal adds
// it to the main juggler.
std::shared_ptr<skeleton::SkeletonAnimation> Splash::spawnOnTop(const std::string& skelName) {
    auto anim = AnimHelper::spawnAnim(skelName, *assets, ATLAS);
    addChild(anim);
    return anim;
}

void Splash::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
    // The wait counts from arrival, so time spent loading or panning in is not part of it.
    waitTime = 0;
    frameListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onFrame(e.passedTime()); });
    fadeCover();
    startAnims();
    Settings::playBgMusicLoop();
}

// Lasts as long as the pan transition. The cover is dropped once it is clear, and a later call
// then finds no cover and does nothing.
void Splash::fadeCover() {
    if (!q) return;
    display::Juggler::main()
        .tween(q, AppTheme::SCENE_TRANSITION_DURATION_PAN, display::Transitions::EASE_OUT)
        ->animate(q, &display::DisplayObject::alpha, &display::DisplayObject::setAlpha, 0)
        .onComplete(guarded<Splash>([](Splash& self) {
            if (!self.q) return;
            self.q->removeFromParent(true);
            self.q.reset();
        }));
}

void Splash::startAnims() {
    // Clears reveals and skeletons left from an earlier start, so a second arrival doesn't run two
    // chains at once.
    stopAnims();
    // The two tracks run together: "main" plays once on track 0 while "add" loops on track 1.
    phanty->state().setAnimation(0, "main", false);
    phanty->state().addAnimation(1, "add", true);
    display::Juggler::main().add(phanty);
    stepDelay(revealTitleDelay, REVEAL_TITLE_DELAY, &Splash::revealTitle);
}

void Splash::revealTitle() {
    title->setVisible(true);
    title->state().setAnimation(0, "in", false);
    display::Juggler::main().add(title);
    // The subtitle is scheduled from here, so its delay counts from the title's reveal and not
    // from arrival.
    stepDelay(revealSubtitleDelay, REVEAL_SUBTITLE_DELAY, &Splash::revealSubtitle);
    // The title's first pose shows in this very frame.
    display::Juggler::main().advanceTime(FRAME);
    AudioMan::ref().playSFX("welcome", assets.get(), 1, WELCOME_DELAY);
}

void Splash::revealSubtitle() {
    subtitle->setAlpha(1);
    subtitle->setVisible(true);
    subtitle->state().setAnimation(0, "in", false);
    display::Juggler::main().add(subtitle);
    // Shows the first pose at once, as for the title. The whole main clock moves by this step, so
    // the mascot and the title go a sixtieth of a second further too.
    display::Juggler::main().advanceTime(FRAME);
}

void Splash::stopAnims() {
    // Pending reveals are cancelled as well as the skeletons removed; a reveal left waiting would
    // put its skeleton back on the clock.
    for (const auto* slot : {&revealTitleDelay, &revealSubtitleDelay})
        stopStep(*slot);
    for (const auto& anim : {phanty, title, subtitle})
        if (anim) display::Juggler::main().remove(anim);
}

void Splash::onTouch(display::TouchEvent& event) {
    for (const auto& touch : event.touches()) {
        if (touch.phase != display::TouchPhase::Began) continue;
        // The frame listener goes first, so the timer can't move on a second time after a touch.
        // The return keeps an event with several new touches to one move.
        stopWaiting();
        moveOn();
        return;
    }
}

void Splash::onFrame(double passedTime) {
    waitTime += passedTime;
    if (!ENABLE_AUTO_MOVE_ON || waitTime < WAIT_BEFORE_MOVING_ON) return;
    stopWaiting();
    moveOn();
}

void Splash::stopWaiting() {
    removeEventListener(frameListener_);
    frameListener_ = 0;
}

void Splash::moveOn() {
    // Answer 1 leaves the move to the callback handed over here. With any other answer the scene
    // moves on at once.
    int answer = AdMan::ref().presentConsentFormIfRequired(then(&Splash::moveOnActual));
    if (answer != 1) moveOnActual();
}

void Splash::moveOnActual() {
    // Without a stored language the player goes to the language gate instead of home.
    const auto& next = LangMan::ref().prefLangKey() ? Scenes::SCENE_HOME : Scenes::SCENE_LANG_GATE;
    Navi::ref().openScene(next, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_DOWN),
                          nullptr);
}

void Splash::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    removeEventListener(touchListener_);
    touchListener_ = 0;
    // May already have run after a touch or the end of the wait; the id is then 0.
    stopWaiting();
    stopAnims();
}
