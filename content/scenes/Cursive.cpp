/*
 * Introduces a letter or shape, lets the user trace it stroke by stroke along guide dots, then
 * presents the finished drawing and leaves for the menu. On arrival seq0 to seq5 run as a chain in
 * which a finished tween or wait starts the next step, ending in onSeqComplete, which opens either
 * tracing or the replay state. While tracing, touches are matched to dots, checked-off dots pop,
 * and paint goes both to drawCanvas and to plotData; displayNextStroke moves on until the strokes
 * run out. The outro then runs the same chain again with the drawing in the letter's place. Frame
 * listeners, tweens and dot arrays are shared by these paths, so each path stops what it replaces
 * before it starts.
 */
#include "content/scenes/Cursive.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/CursiveActivity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/scenes/CursiveTouchTest.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "content/scenes/SceneKit.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "platform/skeleton/Event.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Exists for its side effect: initialising it registers the scene class at program start. If this
// object file sits in a static library and nothing refers to it, a linker may leave it out, and
// the registration with it.
const bool registered = Scenes::SCENE_CURSIVE.registerScene<Cursive>();

// The first-scene default, for a scene built while the boot scene is current.
const std::string BOOT_MOD_KEY = "c02";

using SceneKit::f;
using SceneKit::H;
using SceneKit::W;

double cx() {
    return MathsUtils::round(W() / 2);
}
double cy() {
    return MathsUtils::round(H() / 2);
}

// The step slots of the running sequence: the tween of the picture that leads a step, the one
// that moves with it, their crossfade, and a step's wait.
const std::string tw0 = "tw0", tw1 = "tw1", tw2 = "tw2", seqDelay = "seqDelay";

} // namespace

// Set-up --------------------------------------------------------------------------------------

std::shared_ptr<CursiveModule> Cursive::moduleFor(const ConfigData& configData) {
    // With no key to be had, the text "(null)" takes its place, so the lookup still gets a string
    // and the error message shows what happened.
    const std::string key = SceneKit::modKeyOf(configData, BOOT_MOD_KEY).value_or("(null)");
    auto found = std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey(key));
    // Both the module and its activity must be of the cursive kind. The constructor casts the
    // activity again and the methods use it without a null test, so this check is what they rely
    // on. A null module and one of another type both come out of the cast as null and end here.
    if (!found || !std::dynamic_pointer_cast<CursiveActivity>(found->activity()))
        throw std::runtime_error("Module `" + key + "` not found in `configData`");
    return found;
}

// The module is looked up and checked before the base class is built, because the base needs the
// activity's background colour.
Cursive::Cursive(const ConfigData& configData) : Cursive(moduleFor(configData)) {}

// The base is initialised first, while mod still holds the module. Members follow in the order of
// their declaration, not of this list, so module must be declared before activity: once mod has
// been moved from, activity can be read through module alone.
Cursive::Cursive(std::shared_ptr<CursiveModule> mod)
    : Scene(Scenes::SCENE_CURSIVE, mod->activity()->bgCol, false), module(std::move(mod)),
      activity(std::dynamic_pointer_cast<CursiveActivity>(module->activity())) {}

Cursive::~Cursive() = default;

// One name ties several assets together: the texture atlas, the stroke file and the background
// pattern. With prefix "ab" and key "c02" it gives "ab-c02", so the stroke file is queued as
// "ab-c02.json" and initCursive asks for it as "ab-c02".
std::string Cursive::atlasName() const {
    return activity->psdPrefix + "-" + module->key;
}

bool Cursive::isShape() const {
    return activity->actType == Activity::ACT_TYPE_CURSIVE_SHAPES;
}

void Cursive::enqueueAssets() {
    using C = Config;
    const std::string& K = module->key;
    // The path parts are string views, some of them into temporary strings. Those live until the
    // end of the call that made them, so the path must be built at once and not kept for later.
    auto file = [&](const std::vector<std::string_view>& path) {
        assets->enqueue(AssetMan::buildAssetPath(path));
    };
    assets->enqueueTextureAtlas(C::ASSET_TEXTUREATLAS_DIR, atlasName());
    file({C::ASSET_DATA_DIR, "cursive", atlasName() + ".json"});
    file({C::ASSET_ANIM_DIR, K + ".json"});
    const std::string L = enqueueSoundFolders();
    file({C::ASSET_AUDIO_DIR, C::AUDIO_SFX_DIR_NAME, "_anim-" + K});
    const std::string mp3 = C::AUDIO_STANDARD_EXT;
    // A shape has a single spoken word, taken from the language's own folder. The early return
    // leaves out the letter sounds, and playIfExists later passes over what was not loaded.
    if (isShape()) {
        file({C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, L, "_cursive-drawing-words",
              K + "-word" + mp3});
        return;
    }
    file(
        {C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, L, "_cursive-letter-info", K + "-info" + mp3});
    file({C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, L, "_cursive-no-word", K + "-no-word" + mp3});
    // This file, named by the bare key, is the one playName asks for when the module is a letter.
    file({C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, C::AUDIO_ALL_LANG_DIR_NAME,
          "_cursive-letters", K + mp3});
    file({C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, C::AUDIO_ALL_LANG_DIR_NAME, "_cursive-words",
          K + "-word" + mp3});
}

// The order matters. The two flags come first because buildPictures reads wordExists; the pictures
// come before initCursive, which measures them; and initCursive makes the canvas and brush that
// the stored drawing is plotted with.
void Cursive::build() {
    const std::string& K = module->key;
    // The hyphen after the key keeps keys with a common start apart: for "c02" the pattern takes
    // "anim-c02-head" but not "anim-c021-head".
    moduleHasAnim = assets->getTextureNameMatching("^anim-" + K + "-.*$").has_value();
    wordExists = assets->doesTextureExist("cv-word-" + K);
    buildPictures();
    initCursive();
    if (hasDrawing()) {
        module->plotData()->plotToMesh(*drawCanvas, *drawDot, *drawStroke, drawStrokeNaturalW);
        // The drawing is recorded at guide size, so this scale brings it down to the letter's size
        // and it can stand in for the hidden letter picture.
        drawCanvas->setScale(module->plotData()->guideToCharScale);
        character->setVisible(false);
    }
    buildButtons();
    MenuHandOver::hideWhatTheMenuFlies(menuFlown());
    SceneKit::layBgPattern(*this, *assets, activity->bgPattternCol, atlasName());
    ready();
}

// Children are added from back to front: word, letter, guide, and after them the canvas from
// initDrawing and the dots. The guide is added hidden but is still needed at once, as its width is
// measured next.
void Cursive::buildPictures() {
    const std::string& K = module->key;
    const DispoHelper::AssetMans managers{assets.get()};
    if (wordExists) {
        word = addChild(std::make_shared<Img>("cv-word-" + K, managers));
        word->setColor(activity->cursiveGuideDullCol);
        word->setVisible(false);
    }
    character = addChild(std::make_shared<Img>("cv-char-" + K, managers));
    character->setColor(activity->cursiveGuideCol);
    character->setPosition(cx(), cy());
    guide = addChild(std::make_shared<Img>("cv-guide-" + K, managers));
    guide->setColor(activity->cursiveGuideCol);
    guide->setPosition(cx(), cy());
    guide->setVisible(false);
}

// The name is both the picture to load and the name by which menuFlown and onTriggered recognise
// the button.
std::shared_ptr<Btn> Cursive::addButton(const std::string& name, double x, double y) {
    auto btn = addChild(std::make_shared<Btn>(name, DispoHelper::AssetMans{assets.get()}));
    btn->setPosition(MathsUtils::round(x), MathsUtils::round(y));
    DispoHelper::savePos(*btn);
    btn->onStateChangeCallback = &Cursive::onUiBtnStateChange;
    return btn;
}

void Cursive::buildButtons() {
    const double u = Scaler::uiCoordSpaceFactor;
    // A centre placed at half plus gap leaves exactly one gap between the button's face and the
    // stage edge. For a face of 100 units, a factor of 1.5 and a gap of 10, half is 75 and the
    // centre lies 85 from the edge.
    const double half = AppTheme::BTN_ASSUMED_FACE_SIZE_UI / 2 * u;
    const double gap = AppTheme::BTN_GAP * f();
    addButton(TX_HOME_BTN, W() - half - gap, half + gap);
    addButton(TX_BACK_BTN, half + gap, half + gap);
    replayBtn = addButton(TX_PLAY_BTN, cx(), cy());
    replayBtn->setVisible(false);
    restartBtn = addButton(TX_RESTART_BTN, half + gap, H() - half - gap);
    restartBtn->setVisible(false);
    restartBtn->setScale(0);
}

// Asked for twice, once to hide these objects in build and once to take them over on arrival. Both
// calls must name the same objects, so nothing may change the answer of hasDrawing in between.
MenuHandOver::Objects Cursive::menuFlown() const {
    return {getChildByName(TX_HOME_BTN), getChildByName(TX_BACK_BTN), subjectFor(hasDrawing())};
}

// Arrival, buttons and exits ------------------------------------------------------------------

void Cursive::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    listenForBackBtn(true);
    MenuHandOver::takeOverFromMenu(menuFlown());
    seq0(hasDrawing());
}

// A module marked complete without a drawing (a start straight into the award does that) is
// traced afresh: there is nothing to present or replay.
bool Cursive::hasDrawing() const {
    return module->complete() && module->plotData();
}

// The steps that slide the subject sideways ask here with seqWithPlotLine, so the object that
// moved out in seq2 is the one that moves back in seq4.
std::shared_ptr<display::DisplayObject> Cursive::subjectFor(bool withPlotLine) const {
    if (withPlotLine) return drawCanvas;
    return character;
}

void Cursive::onUiBtnStateChange(Btn& btn) {
    SceneKit::scaleWithPress(btn);
}

void Cursive::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    // A target that is not a display object makes the cast null and the event is dropped.
    if (!from) return;
    const std::string& name = from->name();
    if (name == TX_HOME_BTN) {
        goHome();
    } else if (name == TX_BACK_BTN) {
        goBack();
    } else if (name == TX_RESTART_BTN) {
        // The restart button stays on stage while it shrinks. The flag drops a trigger that
        // arrives in that time, so a restart can't begin twice.
        if (restartEnabled) goRestart();
    } else if (name == TX_PLAY_BTN) {
        replayPlot();
    }
}

void Cursive::listenForBackBtn(bool listen) {
    if (!listen) return stopBackKey();
    listenForBackKey<Cursive>([](Cursive& self) { return self.onNativeAppKeyDown(); });
}

bool Cursive::onNativeAppKeyDown() {
    goBack();
    return true;
}

void Cursive::goHome() {
    MenuHandOver::openHome(*activity);
}

void Cursive::goBack() {
    MenuHandOver::openMenu(MenuHandOver::menuPageOf(*module));
}

// Reached from displayNextStroke when no stroke is left. The first-time flag must be read before
// setComplete, or it would be false even on a first completion. The drawing has to be stored
// before the outro reaches seq1, which reads its scale from the module. The module gets its own
// copy, so clearing the scene's plotData later does not touch the stored drawing.
void Cursive::onCursiveComplete() {
    enableRestart(false);
    outSeq0();
    moduleCompletedForFirstTime = !module->complete();
    module->setComplete(true);
    module->setPlotData(std::make_shared<PlotData>(*plotData));
}

void Cursive::exitToMenuOnPlotCompletion() {
    // Set before the menu is opened, because onWillExit reads it to decide whether the drawing
    // flies to its slot.
    exitToMenuOnPlotCompletionReached = true;
    MenuHandOver::openMenu(
        MenuHandOver::menuPageAfterCompletion(*module, moduleCompletedForFirstTime));
}

// Stops input, frame loops and step tweens before the objects are handed over, so that nothing
// here moves them any more. The letter animation is left standing, unlike in dispose, and is
// clipped to the size of the stage.
void Cursive::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    if (sprite) sprite->setClipRect(display::Rectangle{0, 0, W(), H()});
    stopEverything();
    killSeqTweens(false);
    const bool toMenu = MenuHandOver::handOverToMenu(
        toModal, {getChildByName(TX_HOME_BTN), getChildByName(TX_BACK_BTN)});
    // The finished drawing flies to the module's slot on the menu page.
    if (toMenu && exitToMenuOnPlotCompletionReached) MenuHandOver::flyToSlot(drawCanvas, *module);
}

// Runs on exit and again on dispose, so each part has to cope with nothing being active. Setting
// the ids back to zero after removal is what lets the second run find no listener.
void Cursive::stopEverything() {
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    listenForBackBtn(false);
    cancelAnimCursiveDotsInLoop();
    endCursiveDrawing();
    resetDotOutAnim();
    cancelQueuedDotHint();
    cancelAnimateReplayPlotLoop();
    killReplayBtnTween();
}

void Cursive::dispose() {
    killSeqTweens(true);
    stopEverything();
    // Detaching the images walks the arrays, so it has to come before they are cleared; otherwise
    // the images would stay among the scene's children.
    removeDotImgs(-1);
    dots.clear();
    dotImgs.clear();
    dotImgShadows.clear();
    firstDotIcon.reset();
    Scene::dispose();
}

// Guide dots ----------------------------------------------------------------------------------

void Cursive::initCursive() {
    initDrawing();
    const std::string name = atlasName();
    auto file = assets->getObject(name);
    if (!file) throw std::runtime_error(name + ": stroke file is not loaded");
    strokes = GuideDots::strokesFromJson(*file, name);
    strokeIndex = -1;
}

// Halves the stroke file's coordinates, takes off the guide picture's layout offset and scales the
// rest from the guide's present position. With the guide at x 512, p.x 300, offset 100 and f() 2,
// the result is 512 + (150 - 100) * 2 = 612. The guide must therefore already be back at the stage
// centre when dots are built, as onSeqComplete and the restart from replay see to.
Point Cursive::transDataPos(const Point& p) const {
    const auto info = DispoHelper::textureInfo(guide->name());
    return {guide->x() + (p.x / 2 - info->x) * f(), guide->y() + (p.y / 2 - info->y) * f()};
}

// Counts up before the test, so three strokes run as 0, 1 and 2 and the value 3 means finished. A
// caller that wants to begin again sets strokeIndex to -1 first.
void Cursive::displayNextStroke() {
    ++strokeIndex;
    if (strokeIndex == int(strokes.size())) {
        onCursiveComplete();
        return;
    }
    buildDots(strokes[size_t(strokeIndex)]);
    animateCursiveDotsIn();
}

std::shared_ptr<Img> Cursive::addDotImg(const std::string& tx, const Point& at, bool shadow) {
    auto img = std::make_shared<Img>(tx, DispoHelper::AssetMans{assets.get()});
    img->setColor(shadow ? activity->cursiveDotShadowCol : activity->cursiveDotCol);
    img->setPosition(MathsUtils::round(at.x),
                     MathsUtils::round(at.y + (shadow ? DOT_SHADOW_HEIGHT * f() : 0)));
    return addChild(img);
}

// Turns one stroke into dots on the stage. The arrays dots, dotImgs and dotImgShadows share one
// index from here on, with the start dot at 0, and the pop-out, hint and touch code rely on that.
void Cursive::buildDots(const GuideDots::Stroke& stroke) {
    // The points are mapped in a copy. A restart builds the same stroke again from strokes, and
    // points mapped in place would then be mapped twice.
    GuideDots::Stroke mapped = stroke;
    for (auto& seg : mapped.segments)
        for (auto& p : seg)
            p = transDataPos(p);
    removeDotImgs(-1);
    dotImgs.clear(), dotImgShadows.clear();
    // A new stroke: nothing of it is matched or checked off yet.
    drawDotCheckIndex = -1;
    drawDotIndex = 0;
    // The start dot's width fixes the spacing, so it is made first; it goes on top at the end.
    const Point start = mapped.segments.front().front();
    auto startShadow = addDotImg(TX_START_DOT, start, true);
    auto startDot = addDotImg(TX_START_DOT, start, false);
    startDotRadius = startDot->width() / 2;
    dots = GuideDots::place(mapped, startDotRadius, SMALL_DOT_RAD * f(), DOT_INTER_DIST * f());
    dotImgShadows.push_back(startShadow), dotImgs.push_back(startDot);
    for (size_t i = 1; i < dots.size(); ++i) {
        dotImgShadows.push_back(addDotImg(TX_DOT, dots[i], true));
        dotImgs.push_back(addDotImg(TX_DOT, dots[i], false));
    }
    firstDotIcon = std::make_shared<Img>(mapped.kind() == 1 ? TX_START_PT : TX_START_ARROW,
                                         DispoHelper::AssetMans{assets.get()});
    firstDotIcon->setPosition(startDot->x(), startDot->y());
    // A stroke of kind 1 shows the point icon, which needs no turning; the others show an arrow
    // turned according to the placed dots.
    if (mapped.kind() != 1) firstDotIcon->setRotation(GuideDots::startArrowRotation(dots));
    // These are already children, apart from the icon. Adding them again brings them in front of
    // the small dots, in the order shadow, dot, icon.
    addChild(startShadow), addChild(startDot), addChild(firstDotIcon);
    for (size_t i = 0; i < dots.size(); ++i) {
        dotImgs[i]->setName("dot-" + std::to_string(i));
        dotImgShadows[i]->setName("dot-shadow-" + std::to_string(i));
    }
    firstDotIcon->setName("dot-icon-0");
}

// Takes dot `index` out of the scene, or with -1 every dot of the stroke.
void Cursive::removeDotImgs(int index) {
    for (size_t i = 0; i < dotImgs.size(); ++i) {
        if (index >= 0 && int(i) != index) continue;
        for (auto* img : {&dotImgs[i], &dotImgShadows[i]}) {
            if (*img) (*img)->removeFromParent(true);
            // The slot is emptied but kept, so the indexes of the other dots stay valid. Code that
            // takes an image by index has to expect null for one already removed.
            img->reset();
        }
        if (i == 0 && firstDotIcon) firstDotIcon->removeFromParent(true), firstDotIcon.reset();
    }
}

// Sets up the entrance: each dot starts at scale 0 and at the height of its hidden shadow, and
// onDotsInFrame does the rest. The old listener is removed first so that two loops can't drive the
// same dots. The spoken prompt belongs to the first stroke alone.
void Cursive::animateCursiveDotsIn() {
    cancelAnimCursiveDotsInLoop();
    if (strokeIndex == 0) AudioMan::ref().playSFX("cursive-prompt", assets.get(), 1, 0.2);
    const double lift = DOT_SHADOW_HEIGHT * f();
    for (size_t i = 0; i < dotImgs.size(); ++i) {
        dotImgShadows[i]->setVisible(false);
        dotImgs[i]->setScale(0);
        dotImgs[i]->setY(MathsUtils::round(dots[i].y) + lift);
    }
    firstDotIcon->setScale(0);
    firstDotIcon->setY(dotImgs[0]->y());
    dotsInWait_ = 0, dotsInTime_ = 0, dotsInFinished_ = 0;
    dotsInInputOpened_ = false;
    dotsInListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onDotsInFrame(e.passedTime()); });
}

void Cursive::onDotsInFrame(double passedTime) {
    if (dotsInWait_ < DOTS_IN_WAIT) {
        dotsInWait_ += passedTime;
        // The frame that completes the wait also returns here, so the entrance itself starts from
        // time zero on the next frame.
        return;
    }
    dotsInTime_ += passedTime;
    // Touch opens at a fixed time into the entrance, whether or not the last dots have settled, so
    // a quick user can start on the first dots of a long stroke.
    if (!dotsInInputOpened_ && dotsInTime_ > DOTS_IN_INPUT_OPENING) {
        dotsInInputOpened_ = true;
        beginCursiveDrawing();
    }
    for (int i = dotsInFinished_; i < int(dots.size()); ++i) {
        // Each dot runs on its own clock, started a little after the one before. With 0.05 s
        // between dots and 0.12 s gone, dots 0, 1 and 2 are at 0.12, 0.07 and 0.02 s; dot 3 is at
        // -0.03, and as later dots start later still, the loop can stop there.
        const double tau = dotsInTime_ - i * ANIM_DOT_IN_ALL_DUR_PER_DOT;
        if (tau < 0) break;
        const bool finished = stepDotIn(size_t(i), tau);
        // Counts the settled dots from the front without gaps, so the next frame can start its
        // loop after them.
        if (finished && i == dotsInFinished_) ++dotsInFinished_;
    }
    // Both conditions are needed: a short stroke may settle before the touch input has opened, and
    // stopping the loop then would leave it closed for good.
    if (dotsInFinished_ == int(dots.size()) && dotsInInputOpened_) onAnimCursiveDotInComplete();
}

// One dot's rise at `tau` s after its start; true once it has settled.
bool Cursive::stepDotIn(size_t i, double tau) {
    auto& dot = dotImgs[i];
    // A dot that is checked off belongs to the pop-out loop. Moving it here as well would have two
    // loops set its height and scale in the same frame.
    if (!dot || int(i) <= drawDotCheckIndex) return true; // already popping
    const double place = MathsUtils::round(dots[i].y);
    const double rise = ANIM_DOT_IN_SCALE_DUR + ANIM_DOT_IN_UP_DUR;
    // The dot first grows while lying on its shadow, then lifts off it. With a lift of 10 and a
    // place at 200 it waits at 210, passes 205 when the eased progress is one half, and ends at
    // 200.
    if (tau < ANIM_DOT_IN_SCALE_DUR) {
        dot->setScale(display::Transitions::easeOut(tau / ANIM_DOT_IN_SCALE_DUR));
    } else {
        dotImgShadows[i]->setVisible(true);
        dot->setScale(1);
        const double r = std::clamp((tau - ANIM_DOT_IN_SCALE_DUR) / ANIM_DOT_IN_UP_DUR, 0.0, 1.0);
        dot->setY(tau > rise
                      ? place
                      : place + DOT_SHADOW_HEIGHT * f() * (1 - display::Transitions::easeOut(r)));
    }
    if (i == 0 && firstDotIcon) {
        firstDotIcon->setScale(dot->scaleX());
        firstDotIcon->setY(dot->y());
    }
    return tau > rise;
}

void Cursive::cancelAnimCursiveDotsInLoop() {
    removeEventListener(dotsInListener_);
    dotsInListener_ = 0;
}

void Cursive::onAnimCursiveDotInComplete() {
    cancelAnimCursiveDotsInLoop();
    queueDotHint();
}

// Brush and touch test ------------------------------------------------------------------------

void Cursive::initDrawing() {
    const DispoHelper::AssetMans managers{assets.get()};
    // Both pictures are measured at scale 1. For a letter 160 wide and a guide 400 wide this gives
    // 0.4, the scale at which the guide covers the letter.
    guideToCharScale = character->width() / guide->width();
    // Measured once for every road: the outro after a restart from the replay state shrinks
    // the drawing by it without the letter's intro having run.
    smallGuideScale = guideToCharScale;
    // The scale at which the letter is as wide as the guide at 0.5. With 0.4 from above it is
    // 1.25, and 160 * 1.25 equals 400 * 0.5, which lets seq0 crossfade the two without a jump in
    // size.
    bigCharScale = 0.5 / guideToCharScale;
    drawDot = std::make_shared<Img>(PlotData::TX_BRUSH_DOT, managers);
    const double dotNaturalW = drawDot->width();
    // Dividing by guideToCharScale makes the brush wider where the drawing will be shrunk more.
    // Shrunk to letter size, the factor cancels out, so drawings with the same strokeScaleFactor
    // show lines of equal thickness.
    drawDotRad = dotNaturalW / 2 * GUIDE_TO_CHAR_STANDARD_SCALE / guideToCharScale *
                 activity->strokeScaleFactor;
    drawCanvas = std::make_shared<display::MeshBatch>();
    drawCanvas->setTouchable(false);
    // With pivot and position both at the centre, painted points keep their stage coordinates at
    // scale 1, while the intro and outro can scale the drawing around the middle of the stage.
    drawCanvas->setPivot(cx(), cy());
    drawCanvas->setPosition(cx(), cy());
    addChild(drawCanvas);
    // Has to follow the brush radius and guideToCharScale, which are recorded with the drawing and
    // used when it is plotted again.
    createPlotData();
    drawStroke = std::make_shared<Img>(PlotData::TX_BRUSH_STROKE, managers);
    drawStrokeNaturalW = drawStroke->width();
    // drawDot and drawStroke are not put on the stage. They are stamps: each is placed, scaled and
    // then added to the canvas mesh. The dot's scale makes its width twice the brush radius, and
    // the strip takes over the vertical scale, its length being set for each segment.
    drawDot->setScale(2 * drawDotRad / dotNaturalW);
    drawStroke->setScaleY(drawDot->scaleY());
    drawDot->setColor(activity->cursiveBrushCol);
    drawStroke->setColor(activity->cursiveBrushCol);
}

void Cursive::createPlotData() {
    plotData = PlotData::plotDataWithProps(drawDotRad, f(), W(), H(), guideToCharScale);
}

// Clears leftovers of the last stroke before listening, so there is one touch listener and no old
// pop-out entry that could be applied to a new dot with the same index.
void Cursive::beginCursiveDrawing() {
    resetDotOutAnim();
    endCursiveDrawing();
    drawDotCheckIndex = -1;
    drawDotIndex = 0;
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onDrawingTouch(e); });
    cursiveDrawingMode = true;
}

void Cursive::endCursiveDrawing() {
    removeEventListener(touchListener_);
    touchListener_ = 0;
    // Breaks the line: the next stroke's first point is then painted on its own and not joined to
    // the end of this one.
    lastDrawPtWasValid = false;
    cursiveDrawingMode = false;
}

// Takes a touch through three steps: pick a dot near it among the candidates, check off the dots
// reached, and paint. The stroke ends when the check-off index arrives at the last dot.
void Cursive::onDrawingTouch(display::TouchEvent& event) {
    const display::Touch* touch = event.getTouch(*this);
    if (!touch || touch->phase == display::TouchPhase::Hover || dots.empty()) return;
    const auto loc = touch->getLocation(*this);
    const Point p{loc.x, loc.y};
    const int n = int(dots.size());
    const auto window = CursiveTouchTest::candidateWindow(
        n, drawDotIndex, drawDotCheckIndex, CursiveTouchTest::isClosed(dots, drawDotRad));
    const int choice = CursiveTouchTest::choose(dots, window, p, drawDotRad);
    if (choice < 0) {
        // Off the path nothing is painted and the line is broken, so a finger that comes back
        // starts with a fresh brush dot and not with a strip across the gap.
        lastDrawPtWasValid = false;
        return;
    }
    enableRestart(true);
    // Must be stored before the check-off, which works out from it how far the stroke has come.
    drawDotIndex = choice;
    const bool release = touch->phase == display::TouchPhase::Ended;
    checkOff(CursiveTouchTest::checkOffUpTo(dots, drawDotCheckIndex, drawDotIndex, p, drawDotRad,
                                            release));
    paintPoint(p, touch->phase == display::TouchPhase::Began);
    if (drawDotCheckIndex < n - 1) return;
    // The last dot is taken from a brush radius away: the paint runs on to the stroke's end.
    paintPoint(dots.back(), false);
    onStrokeComplete();
}

// Goes one dot at a time, so that when a touch moves on by several dots each of them pops. The
// hint is queued again each time for the next unchecked dot; after the last one, loopDotHint finds
// none and just cancels. An upTo not above the present index changes nothing.
void Cursive::checkOff(int upTo) {
    while (drawDotCheckIndex < upTo) {
        ++drawDotCheckIndex;
        animateDotOut(drawDotCheckIndex);
        queueDotHint();
    }
}

// Paints a strip from the last point and a dot at the new one, which rounds the joint, and records
// the point with its joined flag so that the drawing can be plotted again. A press, or the first
// point after a break, gets the dot alone.
void Cursive::paintPoint(const Point& p, bool press) {
    bool joined = false;
    if (!press && lastDrawPtWasValid) {
        const double delta = std::hypot(p.x - drawLastPos.x, p.y - drawLastPos.y);
        // A move that is too short is left out without updating drawLastPos, so small moves add up
        // until they are long enough to paint.
        if (delta <= DRAW_MIN_DIST_FACTOR * drawStrokeNaturalW) return;
        drawStroke->setPosition(drawLastPos.x, drawLastPos.y);
        // From (0, 0) to (30, 40) the distance is 50 and the angle about 0.93 radians; a strip 25
        // wide by nature is then stretched by 2.
        drawStroke->setRotation(std::atan2(p.y - drawLastPos.y, p.x - drawLastPos.x));
        drawStroke->setScaleX(delta / drawStrokeNaturalW);
        drawCanvas->addMesh(*drawStroke);
        joined = true;
    }
    drawDot->setPosition(p.x, p.y);
    drawCanvas->addMesh(*drawDot);
    plotData->addPoint(p.x, p.y, joined);
    drawLastPos = p;
    lastDrawPtWasValid = true;
}

// Tracing can finish while later dots are still coming in, so the entrance loop is stopped as
// well. The next stroke waits until the last dots have popped, since building it throws away the
// current dot images.
void Cursive::onStrokeComplete() {
    AudioMan::ref().playSFX("success", nullptr, 1);
    endCursiveDrawing();
    cancelAnimCursiveDotsInLoop();
    registerDotsOutCallback(then(&Cursive::displayNextStroke));
}

// Pop-outs, wipe and restart ------------------------------------------------------------------

void Cursive::startDotOutLoop() {
    if (dotOutListener_) return;
    dotOutTime = 0;
    dotOutListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onDotOutFrame(e.passedTime()); });
}

void Cursive::animateDotOut(int index, double delay) {
    // The loop must be started before the entry is added: starting it resets dotOutTime, and an
    // entry stamped with the old time would begin far too late.
    startDotOutLoop();
    auto& audio = AudioMan::ref();
    if (!audio.isSoundQueuedOrPlaying("dot-pop")) audio.playSFX("dot-pop", assets.get(), 0.2);
    dotOutData.push_back({ANIM_OUT_TYPE_DOT, dotOutTime + delay, index});
}

// Remembers how many vertices the canvas holds now, since the wipe works out its progress from the
// full drawing and not from what is left.
void Cursive::animateCanvasOut(double dur, double delay) {
    startDotOutLoop();
    dotOutData.push_back(
        {ANIM_OUT_TYPE_CANVAS, dotOutTime + delay, 0, dur, drawCanvas->numVertices()});
}

void Cursive::onDotOutFrame(double passedTime) {
    dotOutTime += passedTime;
    for (size_t i = 0; i < dotOutData.size();) {
        // The entry is copied because its slot may be erased below. After an erase i stays put:
        // with A, B, C and A ended, B moves to slot 0 and is still stepped in this frame.
        const DotOut entry = dotOutData[i];
        const double tau = dotOutTime - entry.zero;
        const bool ended =
            tau >= 0 &&
            (entry.type == ANIM_OUT_TYPE_DOT ? stepDotOut(entry, tau) : stepCanvasOut(entry, tau));
        if (ended)
            dotOutData.erase(dotOutData.begin() + long(i));
        else
            ++i;
    }
    if (!dotOutData.empty()) return;
    removeEventListener(dotOutListener_);
    dotOutListener_ = 0;
    // The callback is moved out and all state is cleared before it runs, because it may build the
    // next stroke and use this loop again. In all-out mode the callback waiting for the stroke's
    // end is dropped, so a restart can't also lead to the next stroke.
    auto callback = dotAllOutMode ? std::move(dotAllOutCalback) : std::move(dotOutCallback);
    dotAllOutCalback = nullptr, dotOutCallback = nullptr;
    dotAllOutMode = false;
    if (callback) callback();
}

bool Cursive::stepDotOut(const DotOut& entry, double tau) {
    const size_t i = size_t(entry.index);
    // The image may have been removed since the entry was queued; the entry then simply ends.
    if (i >= dotImgs.size() || !dotImgs[i]) return true;
    auto& dot = dotImgs[i];
    const double place = MathsUtils::round(dots[i].y);
    const double sink = DOT_SHADOW_HEIGHT * f();
    const double shrinkEnd = ANIM_DOT_OUT_DOWN_DUR + ANIM_DOT_OUT_SCALE_DUR;
    if (tau > shrinkEnd) {
        removeDotImgs(int(i));
        return true;
    }
    // The reverse of the entrance: the dot sinks onto its shadow, the shadow is hidden, and the
    // dot shrinks away there. The icon follows while it is dot 0 that moves.
    if (tau < ANIM_DOT_OUT_DOWN_DUR) {
        dot->setY(place + sink * display::Transitions::easeInBack(tau / ANIM_DOT_OUT_DOWN_DUR));
    } else {
        dotImgShadows[i]->setVisible(false);
        dot->setY(place + sink);
        dot->setScale(1 - display::Transitions::easeIn((tau - ANIM_DOT_OUT_DOWN_DUR) /
                                                       ANIM_DOT_OUT_SCALE_DUR));
    }
    if (i == 0 && firstDotIcon) {
        firstDotIcon->setY(dot->y());
        firstDotIcon->setScale(dot->scaleX());
    }
    return false;
}

bool Cursive::stepCanvasOut(const DotOut& entry, double tau) {
    // Also covers an empty canvas, whose wipe lasts 0 s: it ends here before the division by dur
    // below. Canvas and record are cleared together, so that what is shown and what will be stored
    // stay the same drawing.
    if (tau >= entry.dur) {
        drawCanvas->clear();
        plotData->clear();
        return true;
    }
    // Takes paint away from the newest end. Of 400 vertices a quarter of the way through, 300
    // remain, so 25 quads go, each with 4 vertices and 6 indices. Steps of whole quads keep the
    // mesh consistent, even if that lands a little below the target.
    const int target = MathsUtils::roundToInt((1 - tau / entry.dur) * entry.startNumV);
    if (target <= 0) return false;
    int v = drawCanvas->numVertices(), idx = drawCanvas->numIndices();
    while (v > target)
        v -= 4, idx -= 6;
    drawCanvas->setNumVertices(v);
    drawCanvas->setNumIndices(idx);
    return false;
}

// With nothing popping no frame loop would come to call the callback, so it runs at once. A stored
// callback replaces the one before it.
void Cursive::registerDotsOutCallback(std::function<void()> callback) {
    if (dotOutData.empty()) {
        callback();
        return;
    }
    dotOutCallback = std::move(callback);
}

// Drops the entries and both callbacks without calling them; whoever resets has to start the next
// step itself.
void Cursive::resetDotOutAnim() {
    dotAllOutMode = false;
    dotAllOutCalback = nullptr;
    dotOutCallback = nullptr;
    dotOutData.clear();
    removeEventListener(dotOutListener_);
    dotOutListener_ = 0;
}

// With five dots and the first two checked off, drawDotCheckIndex is 1 and m is 3: dots 4, 3 and 2
// pop after 0, 1 and 2 staggers. The wipe waits three staggers plus one full pop, so it begins one
// stagger after the last dot is gone. Checked-off dots are not queued a second time.
void Cursive::animateAllDotsAndCanvasOut(std::function<void()> callback) {
    dotAllOutMode = true;
    dotAllOutCalback = std::move(callback);
    const int n = int(dots.size());
    const int m = n - 1 - drawDotCheckIndex;
    for (int i = n - 1; i > drawDotCheckIndex; --i)
        animateDotOut(i, RESTART_DOT_STAGGER * (n - 1 - i));
    const double wipe =
        std::min(CANVAS_WIPE_MAX_DUR, CANVAS_WIPE_DUR_PER_VERTEX * drawCanvas->numVertices());
    animateCanvasOut(wipe, ANIM_DOT_OUT_DOWN_DUR + ANIM_DOT_OUT_SCALE_DUR +
                               RESTART_DOT_STAGGER * std::max(0, m));
}

void Cursive::goRestart() {
    enableRestart(false);
    // Without dots there is no stroke being traced, which is the state around the replay button,
    // and the restart takes the other road.
    if (dots.empty()) {
        restartDuringReplay();
        return;
    }
    cancelQueuedDotHint();
    // Dots still on their way in are removed at once instead of popping, as the two loops would
    // otherwise move the same images. The canvas wipe still follows.
    if (dotsInRunning()) {
        killExistingCursiveDotsIn();
        cancelAnimCursiveDotsInLoop();
    }
    endCursiveDrawing();
    animateAllDotsAndCanvasOut(then(&Cursive::onAllDotsGone));
}

void Cursive::killExistingCursiveDotsIn() {
    // Entries for dots hold indexes into the arrays cleared below, so they must go too; a canvas
    // wipe in the list may stay. The check index returns to -1, which makes m zero for the empty
    // stroke.
    std::erase_if(dotOutData, [](const DotOut& e) { return e.type == ANIM_OUT_TYPE_DOT; });
    removeDotImgs(-1);
    dots.clear(), dotImgs.clear(), dotImgShadows.clear();
    drawDotCheckIndex = -1;
}

void Cursive::onAllDotsGone() {
    strokeIndex = -1;
    displayNextStroke();
}

void Cursive::enableRestart(bool enabled) {
    // Each matched touch calls this with true. Without the early return, the button would start
    // growing from zero again on each move.
    if (enabled == restartEnabled) return;
    restartEnabled = enabled;
    auto& clock = display::Juggler::main();
    if (twRestart) clock.remove(twRestart);
    // Takes effect at once, so the button no longer accepts presses while it is still shrinking.
    restartBtn->setEnabled(enabled);
    if (enabled) {
        restartBtn->setVisible(true);
        restartBtn->setScale(0);
    }
    twRestart =
        clock.tween(restartBtn, enabled ? 0.5 : 0.3,
                    enabled ? display::Transitions::EASE_OUT_BACK : display::Transitions::EASE_IN);
    twRestart
        ->animate(restartBtn, &display::DisplayObject::scaleX, &display::DisplayObject::setScale,
                  enabled ? 1 : 0)
        .onComplete(guarded<Cursive>([](Cursive& self) { self.twRestart.reset(); }));
}

// Hint ----------------------------------------------------------------------------------------

void Cursive::queueDotHint() {
    dotHintMod = 1;
    loopDotHint(DOT_HINT_DELAY);
}

// Swings the next unchecked dot around its place, each finished swing starting the next in the
// other direction. With a shadow height of 10 on stage and a place at 200 the dot goes to 195,
// then 205, then 195. The first swing covers half the distance and gets half the time, 0.15 s
// against 0.3 s; a delay above zero marks it.
void Cursive::loopDotHint(double delay) {
    cancelQueuedDotHint();
    const int index = drawDotCheckIndex + 1;
    if (index >= int(dots.size()) || !dotImgs[size_t(index)]) return;
    hintIndex = index;
    dotHintMod = -dotHintMod;
    auto dot = dotImgs[size_t(index)];
    const double to =
        MathsUtils::round(dots[size_t(index)].y) + dotHintMod * DOT_SHADOW_HEIGHT / 2 * f();
    twDotHint = display::Juggler::main().tween(dot, delay > 0 ? 0.15 : 0.3,
                                               display::Transitions::EASE_IN_OUT);
    twDotHint->animate(dot, &display::DisplayObject::y, &display::DisplayObject::setY, to)
        .setDelay(delay)
        .onUpdate(guarded<Cursive>([index](Cursive& self) {
            // The start dot carries an icon on top, which is a separate child and has to be moved
            // along.
            if (index == 0 && self.firstDotIcon && self.dotImgs[0])
                self.firstDotIcon->setY(self.dotImgs[0]->y());
        }))
        .onComplete(guarded<Cursive>([](Cursive& self) { self.loopDotHint(0); }));
}

void Cursive::cancelQueuedDotHint() {
    stopClocked(twDotHint);
}

// Sequence helpers ----------------------------------------------------------------------------

void Cursive::killSeqTweens(bool killAnim) {
    // The letter animation has its own tween outside the steps, so it plays on across them unless
    // killAnim asks for its removal.
    stopSteps();
    if (killAnim) removeLetterAnim();
}

// Each picture is fully opaque while the other is fading: at a quarter of the way the alphas are
// 0.5 in and 1 out, halfway both are 1, and at three quarters 1 in and 0.5 out. This avoids the
// dip in brightness of a plain crossfade. The slot tw2 leaves tw0 and tw1 free for the movements
// that run beside it.
display::Tween& Cursive::seqCrossfade(const std::shared_ptr<display::DisplayObject>& in,
                                      const std::shared_ptr<display::DisplayObject>& out,
                                      double dur, double delay) {
    std::weak_ptr<display::DisplayObject> weakIn = in, weakOut = out;
    auto& tw = stepTween(tw2, in, dur, display::Transitions::LINEAR, delay);
    // The animated value does nothing; the alphas are set from the progress handed to the update
    // callback. Weak pointers keep the tween from holding the pictures alive.
    tw.animate([] { return 0.0; }, [](double) {}, 1).onUpdate([weakIn, weakOut](double p) {
        if (auto a = weakIn.lock()) a->setAlpha(std::min(1.0, 2 * p));
        if (auto b = weakOut.lock()) b->setAlpha(std::min(1.0, 2 * (1 - p)));
    });
    return tw;
}

void Cursive::playIfExists(const std::string& sound, double delay, double volume) {
    auto& audio = AudioMan::ref();
    if (audio.doesSoundExist(sound, assets.get()))
        audio.playSFX(sound, assets.get(), volume, delay);
}

void Cursive::playName(double delay) {
    playIfExists(isShape() ? module->key + "-word" : module->key, delay);
}

namespace {

using display::DisplayObject;

// Reads the horizontal scale but sets both axes, so it suits objects that are scaled evenly.
void scaleTo(display::Tween& tw, const std::shared_ptr<DisplayObject>& o, double s) {
    tw.animate(o, &DisplayObject::scaleX, &DisplayObject::setScale, s);
}
void xTo(display::Tween& tw, const std::shared_ptr<DisplayObject>& o, double x) {
    tw.animate(o, &DisplayObject::x, &DisplayObject::setX, x);
}
void yTo(display::Tween& tw, const std::shared_ptr<DisplayObject>& o, double y) {
    tw.animate(o, &DisplayObject::y, &DisplayObject::setY, y);
}
void alphaTo(display::Tween& tw, const std::shared_ptr<DisplayObject>& o, double a) {
    tw.animate(o, &DisplayObject::alpha, &DisplayObject::setAlpha, a);
}

const char* const EASE_OUT_BACK = display::Transitions::EASE_OUT_BACK;
const char* const EASE_IN_OUT = display::Transitions::EASE_IN_OUT;

} // namespace

// Intro ---------------------------------------------------------------------------------------

void Cursive::seq0(bool withPlotLine) {
    killSeqTweens();
    seqWithPlotLine = withPlotLine;
    infoRptSeq1Counter = 0;
    playName(0.3);
    if (withPlotLine) {
        auto& tw = stepTween(tw0, drawCanvas, 0.6, EASE_OUT_BACK, 0.2);
        scaleTo(tw, drawCanvas, 0.5);
        tw.onComplete(then(&Cursive::seq1));
        return;
    }
    character->setScale(1);
    auto& tw = stepTween(tw0, character, 0.6, EASE_OUT_BACK, 0.2);
    scaleTo(tw, character, bigCharScale);
    guide->setVisible(true);
    guide->setAlpha(0);
    // Guide and letter start at equal width and, with the same duration, easing and delay, stay
    // equal while they grow, so the crossfade looks like one picture changing.
    guide->setScale(smallGuideScale);
    scaleTo(stepTween(tw1, guide, 0.6, EASE_OUT_BACK, 0.2), guide, 0.5);
    seqCrossfade(guide, character, 0.6, 0.2).onComplete(then(&Cursive::seq1));
}

// Can run twice in a round. If there is an information sound, the first pass plays it and waits 3
// s, afterInfo says the name and waits 0.8 s, and the second pass, with the counter at 2, goes on
// to the move. Without that sound the first pass goes straight on.
void Cursive::seq1() {
    killSeqTweens();
    ++infoRptSeq1Counter;
    const std::string info = module->key + "-info";
    if (infoRptSeq1Counter == 1 && AudioMan::ref().doesSoundExist(info, assets.get())) {
        AudioMan::ref().playSFX(info, assets.get(), 1, 0.5);
        stepDelay(seqDelay, 3, &Cursive::afterInfo);
        return;
    }
    wordBtmPosY = wordBtmY(moduleHasAnim, lowestBelowCharReg());
    if (wordExists) AudioMan::ref().playSFX("cursive-is-for", assets.get(), 1, 0.35);
    if (seqWithPlotLine) {
        auto& tw = stepTween(tw0, drawCanvas, 0.5, EASE_IN_OUT, 0.2);
        scaleTo(tw, drawCanvas, module->plotData()->guideToCharScale);
        yTo(tw, drawCanvas, wordBtmPosY);
        tw.onComplete(then(&Cursive::seq2));
    } else {
        // Sets the end state of the crossfade in seq0 outright, as the reverse crossfade starts
        // from it.
        guide->setAlpha(1);
        character->setAlpha(0);
        auto& tw = stepTween(tw0, guide, 0.5, EASE_IN_OUT, 0.2);
        scaleTo(tw, guide, smallGuideScale);
        yTo(tw, guide, wordBtmPosY);
        auto& twChar = stepTween(tw1, character, 0.5, EASE_IN_OUT, 0.2);
        scaleTo(twChar, character, 1);
        yTo(twChar, character, wordBtmPosY);
        seqCrossfade(character, guide, 0.5, 0.2).onComplete(then(&Cursive::seq2));
    }
    if (moduleHasAnim) spawnLetterAnim();
}

void Cursive::afterInfo() {
    playName(0.3);
    stepDelay(seqDelay, 0.8, &Cursive::seq1);
}

void Cursive::seq2() {
    killSeqTweens();
    guide->setVisible(false);
    const std::string& K = module->key;
    if (!wordExists) {
        playIfExists(K + "-no-word", 0.4);
        stepDelay(seqDelay, 1.1, &Cursive::seq3);
        return;
    }
    word->setVisible(true);
    word->setAlpha(0);
    character->setPosition(cx(), wordBtmPosY);
    // Sets the word beside the centred letter as in the original layout. Its distance from the
    // centre is kept for seq4: a word at 560 with the centre at 512 gives 48, and seq4 brings it
    // back to that spot while fading. The letter serves as the reference even when the drawing is
    // shown in its place.
    DispoHelper::positionRelative(*word, *character);
    wordStartX_ = word->x() - cx();
    playIfExists(K + "-word", 0.4);
    word->setColor(seqWithPlotLine ? activity->cursiveBrushCol : activity->cursiveGuideDullCol);
    auto& twWord = stepTween(tw0, word, 0.7, EASE_IN_OUT, 0.2);
    alphaTo(twWord, word, 1);
    xTo(twWord, word, DispoHelper::getOriginalLayoutPos(*word).x);
    const auto subject = subjectFor(seqWithPlotLine);
    auto& tw = stepTween(tw1, subject, 0.7, EASE_IN_OUT, 0.2);
    xTo(tw, subject, DispoHelper::getOriginalLayoutPos(*character).x);
    tw.onComplete(then(&Cursive::seq3));
}

void Cursive::seq3() {
    killSeqTweens();
    if (moduleHasAnim && sprite) {
        SceneKit::queueLetterFeature(*sprite);
        // Leaves time for the queued animation: 4 s where a "feature" exists, otherwise 3 s.
        // Without an animation the pause is for the spoken sound alone.
        stepDelay(seqDelay, AnimHelper::animExists(*sprite, "feature") ? 4 : 3, &Cursive::seq4);
        return;
    }
    stepDelay(seqDelay, isShape() ? 0.1 : 1.5, &Cursive::seq4);
}

void Cursive::seq4() {
    killSeqTweens();
    if (!wordExists) {
        seq5();
        return;
    }
    auto& twWord = stepTween(tw0, word, 0.5, EASE_IN_OUT, 0.3);
    alphaTo(twWord, word, 0);
    xTo(twWord, word, W() / 2 + wordStartX_);
    const auto subject = subjectFor(seqWithPlotLine);
    auto& tw = stepTween(tw1, subject, 0.5, EASE_IN_OUT, 0.3);
    xTo(tw, subject, W() / 2);
    tw.onComplete(then(&Cursive::seq5));
}

// The last step of the chain has three ends: after the outro the drawing moves to its height on
// the menu page and the scene exits; with a stored drawing it grows back to full size for the
// replay; otherwise the guide grows to full size for tracing.
void Cursive::seq5() {
    killSeqTweens();
    if (word) word->setVisible(false);
    if (sprite) exitLetterAnim();
    if (seqWithPlotLine) {
        auto& tw = stepTween(tw0, drawCanvas, 0.6, EASE_IN_OUT, 0.2);
        if (exitToMenuAfterNextPlotLineSeq) {
            yTo(tw, drawCanvas, MenuHandOver::txtYForMod(*module));
            tw.onComplete(then(&Cursive::exitToMenuOnPlotCompletion));
            return;
        }
        scaleTo(tw, drawCanvas, 1);
        yTo(tw, drawCanvas, cy());
        tw.onComplete(then(&Cursive::onSeqComplete));
        return;
    }
    auto& tw = stepTween(tw0, character, 0.6, EASE_IN_OUT, 0.2);
    // Makes the letter as wide as the full-size guide: 160 / 0.4 = 400. The two overlap throughout
    // the crossfade, both starting from the height they reached in seq1.
    scaleTo(tw, character, 1 / guideToCharScale);
    yTo(tw, character, cy());
    guide->setVisible(true);
    guide->setAlpha(0);
    guide->setScale(smallGuideScale);
    auto& twGuide = stepTween(tw1, guide, 0.6, EASE_IN_OUT, 0.2);
    scaleTo(twGuide, guide, 1);
    yTo(twGuide, guide, cy());
    seqCrossfade(guide, character, 0.6, 0.2).onComplete(then(&Cursive::onSeqComplete));
}

// Sets final values outright, so that what follows does not depend on where the tweens stopped.
// The guide's position matters most, since the dots are placed relative to it.
void Cursive::onSeqComplete() {
    killSeqTweens(true);
    guide->setPosition(cx(), cy());
    guide->setScale(1);
    guide->setAlpha(1);
    character->setVisible(false);
    if (word) word->setVisible(false);
    if (seqWithPlotLine) {
        drawCanvas->setPosition(cx(), cy());
        drawCanvas->setScale(1);
        guide->setVisible(false);
        showReplayBtn(true);
        enableRestart(true);
        return;
    }
    guide->setVisible(true);
    displayNextStroke();
}

// The letter's registration point is at the stage centre line's x for the rule; only the
// vertical reach matters.
double Cursive::lowestBelowCharReg() const {
    const auto below = [](const display::DisplayObject& o) {
        const auto b = o.localBounds();
        return (b.y + b.height - o.pivotY());
    };
    double h = below(*character);
    if (wordExists) {
        const auto charInfo = DispoHelper::textureInfo(character->name());
        const auto wordInfo = DispoHelper::textureInfo(word->name());
        if (charInfo && wordInfo) h = std::max(h, (wordInfo->y - charInfo->y) * f() + below(*word));
    }
    return h;
}

// Places the letter midway between the animation's lower edge and the stage bottom. On a stage
// 1000 high with the animation ending at 500 that is 750. If the letter reaches 300 below its
// pivot and the margin is 40, 1050 would pass the limit of 960, so it moves up to 1000 - 300 - 40
// = 660.
double Cursive::wordBtmY(bool hasAnim, double h) {
    if (!hasAnim) return H() / 2;
    const double ideal =
        H() - (H() - (SceneKit::ANIM_Y * f() + SceneKit::ANIM_BOUNDS_HEIGHT * f() / 2)) / 2;
    const double limit = H() - WORD_BTM_MARGIN * f();
    return ideal + h > limit ? H() - h - WORD_BTM_MARGIN * f() : ideal;
}

// Letter animation ----------------------------------------------------------------------------

void Cursive::spawnLetterAnim() {
    removeLetterAnim();
    const std::string& K = module->key;
    const auto anim = SceneKit::spawnLetterAnim(*this, K, atlasName());
    sprite = anim.sprite;
    animEventListener_ = anim.soundListener;
    animTween(0.4, display::Transitions::EASE_OUT, 0.4, anim.restY);
    SceneKit::playLetterAnim(sprite, *assets, K);
}

void Cursive::exitLetterAnim() {
    // Done after 0.5 s including the delay, before the 0.8 s of the movement in seq5, so the
    // animation has left when onSeqComplete removes it.
    animTween(0.4, display::Transitions::EASE_IN, 0.1,
              MathsUtils::round(sprite->y() - SceneKit::ANIM_BOUNDS_HEIGHT * f()));
}

// The animation's drop and rise span steps, so their tween is not one of the steps'.
void Cursive::animTween(double dur, const char* easing, double delay, double y) {
    auto& clock = display::Juggler::main();
    // The drop may still be running when the rise begins; two tweens would both set the height.
    if (twAnim) clock.remove(twAnim);
    twAnim = clock.tween(sprite, dur, easing);
    twAnim->setDelay(delay);
    yTo(*twAnim, sprite, y);
}

void Cursive::removeLetterAnim() {
    stopClocked(twAnim);
    SceneKit::removeLetterAnim(sprite, animEventListener_);
    animEventListener_ = 0;
}

// Outro ---------------------------------------------------------------------------------------

void Cursive::outSeq0() {
    killSeqTweens();
    // Tells seq5 to leave for the menu at the end of the next round instead of offering the
    // replay.
    exitToMenuAfterNextPlotLineSeq = true;
    auto& tw = stepTween(tw0, guide, 0.3, display::Transitions::LINEAR, 0.5);
    alphaTo(tw, guide, 0);
    tw.onComplete(then(&Cursive::outSeq1));
}

void Cursive::outSeq1() {
    killSeqTweens();
    auto& tw = stepTween(tw0, drawCanvas, 0.5, EASE_IN_OUT, 0.2);
    // Shrinks the drawing from guide size to letter size, so that the coming round starts from the
    // same size as one begun on arrival.
    scaleTo(tw, drawCanvas, smallGuideScale);
    tw.onComplete(then(&Cursive::outSeq2));
}

void Cursive::outSeq2() {
    killSeqTweens();
    const int n = RandomSource::shared().nextInt(0, 3);
    AudioMan::ref().playSFX("general-positive-feedback-" + std::to_string(n) + "-" +
                            LangMan::ref().prefLangKeyOrRandom());
    stepDelay(seqDelay, 2, &Cursive::outSeq3);
}

void Cursive::outSeq3() {
    seq0(true);
}

// Replay --------------------------------------------------------------------------------------

long Cursive::replayEntriesAt(double elapsed, size_t numEntries) {
    if (numEntries < 2) return 0;
    const long last = long(numEntries) - 1;
    // Ties the entries to elapsed time, not to frames. Of 101 entries, half the replay time gives
    // entry 50; past the end the result stays at 100.
    return std::min(last, long(MathsUtils::round(elapsed / ANIM_PLOT_REPLAY_DUR * double(last))));
}

void Cursive::replayPlot() {
    showReplayBtn(false);
    killSeqTweens(true);
    drawCanvas->clear();
    drawCanvas->setScale(1);
    replayPlotTime = 0;
    replayPlotDelay = 0;
    isFirstReplayPlotLoop = true;
    replayEntriesDrawn_ = 0;
    cancelAnimateReplayPlotLoop();
    // Fewer than two entries do not make a point, so there is nothing to play and the button is
    // offered again at once.
    if (!module->plotData() || module->plotData()->pts.size() < 2) {
        showReplayBtn(true);
        enableRestart(true);
        return;
    }
    replayListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { animateReplayPlotLoop(e.passedTime()); });
}

// The entries drawn follow the total time since the pause, so that a long drawing still takes
// the replay's whole length. A drawing call takes every pair that starts within its step count
// of the cursor, so it is asked for one entry less than the target.
void Cursive::animateReplayPlotLoop(double passedTime) {
    replayPlotDelay += passedTime;
    if (replayPlotDelay <= REPLAY_PLOT_DELAY) return;
    replayPlotTime += passedTime;
    auto& drawing = *module->plotData();
    const long n = long(drawing.pts.size());
    const long target = replayEntriesAt(replayPlotTime, drawing.pts.size());
    // Once the target reaches the end, the step count covers all that remains. Before that, with
    // nothing drawn and a target of 10, steps is 9, last is 9 and 10 entries count as drawn; a
    // target of 14 then gives 3 steps and 14 drawn. The rounding in the count keeps it even, since
    // points are stored in pairs.
    const long steps = target >= n - 1 ? n : target - 1 - replayEntriesDrawn_;
    // On many frames no further pair is due, and the canvas is left as it is.
    if (steps <= 0) return;
    const long last = std::min(n - 1, replayEntriesDrawn_ + steps);
    replayEntriesDrawn_ = last / 2 * 2 + 2;
    const bool done = drawing.plotToMesh(*drawCanvas, *drawDot, *drawStroke, drawStrokeNaturalW, 1,
                                         isFirstReplayPlotLoop, int(steps));
    isFirstReplayPlotLoop = false;
    if (!done) return;
    cancelAnimateReplayPlotLoop();
    showReplayBtn(true, 0.5);
    enableRestart(true);
}

void Cursive::cancelAnimateReplayPlotLoop() {
    removeEventListener(replayListener_);
    replayListener_ = 0;
}

// Stops the replay wherever it is and shrinks what has been drawn to nothing. The steps that
// follow bring back the guide and begin the first stroke.
void Cursive::restartDuringReplay() {
    cancelAnimateReplayPlotLoop();
    killSeqTweens(true);
    auto& tw = stepTween(tw0, drawCanvas, 0.7, display::Transitions::EASE_IN_BACK, 0);
    scaleTo(tw, drawCanvas, 0);
    tw.onComplete(then(&Cursive::restartDuringReplayAfterStageCleared));
    showReplayBtn(false);
}

void Cursive::restartDuringReplayAfterStageCleared() {
    killSeqTweens();
    guide->setScale(1);
    guide->setVisible(true);
    guide->setAlpha(0);
    guide->setPosition(cx(), cy());
    // The canvas is at scale 0 here, so emptying it and setting it back to full size can't be
    // seen.
    drawCanvas->clear();
    drawCanvas->setScale(1);
    drawCanvas->setVisible(true);
    drawCanvas->setAlpha(1);
    drawCanvas->setPosition(cx(), cy());
    auto& tw = stepTween(tw0, guide, 0.5, display::Transitions::EASE_IN_BACK, 0);
    alphaTo(tw, guide, 1);
    tw.onComplete(then(&Cursive::goRestartDuringReplay));
}

void Cursive::goRestartDuringReplay() {
    killSeqTweens();
    // Tracing starts on a new record. The module keeps its former drawing until the new one is
    // complete.
    createPlotData();
    strokeIndex = -1;
    displayNextStroke();
}

void Cursive::showReplayBtn(bool show, double delay) {
    // A repeated call changes nothing, not even the delay of a button already on its way in.
    if (show == replayBtnShown) return;
    replayBtnShown = show;
    // Also drops the callback of a shrink that is still running, which would otherwise hide the
    // button after it had been shown again.
    killReplayBtnTween();
    auto& clock = display::Juggler::main();
    if (show) {
        replayBtn->setEnabled(true);
        replayBtn->setVisible(true);
        replayBtn->setScale(0);
        replayBtnTw = clock.tween(replayBtn, 0.4, EASE_OUT_BACK);
        replayBtnTw->setDelay(delay);
        scaleTo(*replayBtnTw, replayBtn, 1);
        return;
    }
    // Blocks presses during the shrink; the callback enables the button again once it is about to
    // be hidden. If a new show cuts in first, the show branch does the enabling itself.
    replayBtn->setEnabled(false);
    replayBtn->setScale(1);
    replayBtnTw = clock.tween(replayBtn, 0.4, display::Transitions::EASE_IN);
    replayBtnTw->setDelay(delay);
    scaleTo(*replayBtnTw, replayBtn, 0);
    std::weak_ptr<Btn> weakBtn = replayBtn;
    replayBtnTw->onComplete([weakBtn] {
        if (auto btn = weakBtn.lock()) btn->setEnabled(true), btn->setVisible(false);
    });
}

void Cursive::killReplayBtnTween() {
    stopClocked(replayBtnTw);
}
