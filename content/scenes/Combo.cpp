/*
 * Runs a letter-joining game for one module: a letter is slung at a vowel, the two fuse into a
 * joined letter, an equation sums them up, and after the last pair a song closes the module.
 * onDidArrive starts seq0, and from there the completion callback of one tween starts the next
 * step; seq0 is re-entered for each pair until it turns to beginSong. Two stretches run on frame
 * handlers instead: loop for the flight and songLoop for the lyrics. Steps clear their
 * predecessors with killSeqTweens before they set new tweens, and pairIndex, fireTarget and
 * lineIndex tell the shared helpers what is current.
 */
#include "content/scenes/Combo.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "content/scenes/SceneKit.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// The initialiser does the registering while the program's statics are set up; the bool exists
// just to have something to initialise.
const bool registered = Scenes::SCENE_COMBO.registerScene<Combo>();

using T = display::Transitions;
using DO = display::DisplayObject;

// Multiplies MIN_FIRE_VEL_X to give the lowest speed after a wall hit, which is also the speed at
// which the joined letter stops bouncing.
constexpr double SLOW_REBOUND_FACTOR = 0.5;
// Turns the pull distance into speed: a letter pulled 40 units aside is fired at 1000 units per
// second.
constexpr double PULL_SPEED_FACTOR = 25;
// Added once per frame, not per second, so the twang's rhythm follows the frame rate. It is a
// little over half a turn, which throws the rope from side to side.
constexpr double TWANG_STEP_DEG = 206.4;
constexpr double TWANG_WIDTH = 4;
// Fractions of the stage height between which a press may start the sling.
constexpr double DRAG_BAND_TOP = 0.2, DRAG_BAND_BOTTOM = 0.8;
constexpr double ROPE_CLIP_H = 0.3;
const std::string ATLAS_PREFIX_SEP = "-";
const std::string DATA_NAME = "combo-data";
const std::string DATA_FILE = "combo-data.json";
const std::string HOME_BTN = "common-home-btn-ui";
const std::string BACK_BTN = "common-back-btn-ui";
const std::string AUDIO_BTN = "cb-audio-btn-ui";
const std::string PART_PATTERN = "^cb-part-m([0-9]*)-(.*)$";
const std::string SONG_PATTERN = "^cb-song-m([0-9]*)-(.*)$";
// The step slots: the tween that leads a step, the one that moves with it, the plus and
// equals signs, a letter's pulse, the arrows and the rope; the wait before the sling opens.
const std::string tw0 = "tw0", tw1 = "tw1", tw2 = "tw2", tw3 = "tw3", tw4 = "tw4", tw5 = "tw5";
const std::string inputDelay = "inputDelay";

using SceneKit::f;
using SceneKit::H;
using SceneKit::rnd;
using SceneKit::u;
using SceneKit::W;
double deg(double d) {
    return d * std::numbers::pi / 180;
}

// part("cb-part-", "m07", 2) gives "cb-part-m07-2", the form that PART_PATTERN matches. The index
// is not padded and starts at 0, like pairIndex.
std::string part(const std::string& a, const std::string& b, int i) {
    return a + b + "-" + std::to_string(i);
}

} // namespace

// --- construction, loading and building ------------------------------------------------------

Combo::Combo(const ConfigData& configData) : Combo(moduleFromConfig(configData)) {}

// The base class is initialised before the members, so mod still holds the module when its
// background colour is read; the move into the member comes after. mod must not be null.
Combo::Combo(std::shared_ptr<Module> mod)
    : Scene(Scenes::SCENE_COMBO, mod->activity() ? mod->activity()->bgCol : 0, false),
      module(std::move(mod)) {}

Combo::~Combo() = default;

// Throws rather than returning null, so the constructor can rely on a module with a combo
// activity. The "(null)" fallback keeps the error text readable when the configuration names no
// module.
std::shared_ptr<Module> Combo::moduleFromConfig(const ConfigData& configData) {
    const std::string key = SceneKit::modKeyOf(configData, "m00").value_or("(null)");
    auto mod = AppMan::ref().moduleForKey(key);
    auto act = mod ? mod->activity() : nullptr;
    if (!act || act->actType != Activity::ACT_TYPE_COMBO)
        throw std::runtime_error("Module `" + key + "` not found in `configData`");
    return mod;
}

void Combo::enqueueAssets() {
    const auto act = module->activity();
    const std::string& key = module->key;
    using C = Config;
    assets->enqueueTextureAtlas(C::ASSET_TEXTUREATLAS_DIR, act->psdPrefix + ATLAS_PREFIX_SEP + key);
    assets->enqueue(AssetMan::buildAssetPath(C::ASSET_ANIM_DIR, "arrows.json"));
    enqueueSoundFolders();
    const auto inAll = [](const std::string& folder, const std::string& file) {
        return AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME,
                                        C::AUDIO_ALL_LANG_DIR_NAME, folder,
                                        file + C::AUDIO_STANDARD_EXT);
    };
    assets->enqueue(inAll("_combo-songs", key + "-song"));
    for (int i = 0; i < 3; ++i)
        assets->enqueue(inAll("_combo-chars", part(key, "-c", i)));
    // Has to run before the loop below, which reads the cursive letter names it fills in. The
    // combo data must therefore already be in the AssetPool when this scene queues its assets.
    readModuleData();
    for (const auto& letter : cursiveCharsA)
        assets->enqueue(inAll("_cursive-letters", letter));
    assets->enqueue(inAll("_cursive-letters", cursiveCharB));
}

void Combo::readModuleData() {
    auto data = AssetPool::ref().getObject(DATA_NAME);
    const std::string& key = module->key;
    // A missing entry, a missing field and a wrong field type all end in the same catch, so the
    // error names the data file and the module whatever went wrong.
    try {
        if (!data || !data->contains(key)) throw std::runtime_error("no entry");
        const auto& entry = data->at(key);
        cursiveCharsA = entry.at("a_chars").get<std::vector<std::string>>();
        cursiveCharB = entry.at("b_char").get<std::string>();
        lineTimes = entry.at("song_line_times").get<std::vector<double>>();
    } catch (const std::exception& e) {
        throw std::runtime_error(DATA_FILE + ": module `" + key + "` has no valid entry (" +
                                 e.what() + ")");
    }
    // The times are the boundaries between lines: n of them delimit n - 1 lines. songLoop
    // subtracts 2 from the size and reads back(), which needs at least one full interval.
    if (lineTimes.size() < 2)
        throw std::runtime_error(DATA_FILE + ": module `" + key +
                                 "` needs at least two \"song_line_times\"");
}

// With tinted false the tint argument is ignored and the image keeps the colours of its texture,
// as the joined letter does.
std::shared_ptr<Img> Combo::addImg(const std::string& name, std::uint32_t tint, bool tinted) {
    auto img = std::make_shared<Img>(name, DispoHelper::AssetMans{assets.get()});
    if (tinted) img->setColor(tint);
    addChild(img);
    return img;
}

void Combo::build() {
    const auto act = module->activity();
    eqIcon = addImg("cb-eq", act->cursiveGuideDullCol);
    plusIcon = addImg("cb-plus", act->cursiveGuideDullCol);
    for (const auto& sign : {eqIcon, plusIcon}) {
        sign->setY(rnd(H() / 2));
        sign->setVisible(false);
    }
    const std::string vowelName = "cb-char-" + module->key;
    // An unfinished module starts in the guide colour, from which the first pulse in seq0 blends
    // to the brush colour; a finished one has the brush colour from the start.
    charB = addImg(vowelName, module->complete() ? act->cursiveBrushCol : act->cursiveGuideCol);
    charB->setPosition(rnd(W() / 2), MenuHandOver::charY(vowelName));
    charB->setScale(MenuHandOver::CHAR_RESTING_SCALE);
    ropeOriginT = {rnd(W() / 3), rnd(H() / 5)};
    ropeOriginB = {rnd(W() / 3), rnd(4 * H() / 5)};
    buildRopes();
    buildCornerButtons();
    // Must follow the creation of the vowel and the corner buttons, because menuFlown looks the
    // buttons up among the children.
    MenuHandOver::hideWhatTheMenuFlies(menuFlown());
    // The number of pairs comes from the artwork, not from the data file. The pattern accepts any
    // module number, so the count relies on the atlas holding this module's parts and no others.
    totCharPairs = unsigned(assets->getTextureNamesMatching(PART_PATTERN).size());
    SceneKit::layBgPattern(*this, *assets, act->bgPattternCol,
                           act->psdPrefix + ATLAS_PREFIX_SEP + module->key);
    ready();
}

void Combo::buildRopes() {
    const auto act = module->activity();
    const double clipH = std::ceil(ROPE_CLIP_H * H());
    for (auto* rope : {&ropeT, &ropeB}) {
        *rope = addImg("cb-rope", act->cursiveGuideDullCol);
        // Taken before updateRopeAngs ever scales the rope; later the height would include that
        // scale and the stretch calculation would drift.
        if (rope == &ropeT) ropeNaturalH = (*rope)->height();
        (*rope)->setPivotY(0);
        (*rope)->setY(rnd(H() / 2));
        (*rope)->setVisible(false);
    }
    // With a stage height of 1000 the top rectangle spans 200 to 500 and the bottom one 500 to
    // 800: they meet at mid-height and end level with the anchors.
    ropeT->setClipRect(display::Rectangle{0, rnd(H() / 5), W(), clipH});
    ropeB->setClipRect(display::Rectangle{0, rnd(H() / 2), W(), clipH});
    anchorT = addImg("cb-anchor", act->cursiveGuideDullCol);
    anchorB = addImg("cb-anchor", act->cursiveGuideDullCol);
    anchorT->setPosition(ropeOriginT.x, ropeOriginT.y);
    anchorB->setPosition(ropeOriginB.x, ropeOriginB.y);
    anchorT->setVisible(false);
    anchorB->setVisible(false);
}

void Combo::buildCornerButtons() {
    const double y = rnd(AppTheme::BTN_ASSUMED_FACE_SIZE_UI / 2 * u() + AppTheme::BTN_GAP * f());
    // The second entry reuses y as an x: the back button then has the same margin to the left edge
    // as to the top. The order must match the names in the loop below.
    const double xs[] = {
        rnd(W() - AppTheme::BTN_ASSUMED_FACE_SIZE_UI / 2 * u() - AppTheme::BTN_GAP * f()), y};
    int i = 0;
    for (const auto& name : {HOME_BTN, BACK_BTN}) {
        auto btn = std::make_shared<Btn>(name, DispoHelper::AssetMans{assets.get()});
        btn->setPosition(xs[i++], y);
        DispoHelper::savePos(*btn);
        btn->onStateChangeCallback = SceneKit::scaleWithPress;
        addChild(btn);
    }
}

MenuHandOver::Objects Combo::menuFlown() const {
    return {getChildByName(HOME_BTN), getChildByName(BACK_BTN), charB};
}

// --- arrival, buttons, exits ------------------------------------------------------------------

void Combo::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onBtn(e); });
    listenForBackKey<Combo>([](Combo& self) { return self.onBackKey(); });
    MenuHandOver::takeOverFromMenu(menuFlown());
    // seq0 increments before it uses the index, so -1 makes pair 0 the first.
    pairIndex = -1;
    seq0();
}

bool Combo::onBackKey() {
    goBack();
    return true;
}

void Combo::onBtn(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<DO*>(event.target());
    if (!from) return;
    const auto act = module->activity();
    if (from->name() == HOME_BTN) {
        MenuHandOver::openHome(*act);
    } else if (from->name() == BACK_BTN) {
        goBack();
    } else if (from->name() == AUDIO_BTN) {
        onAudioBtn();
    }
}

void Combo::goBack() {
    MenuHandOver::openMenu(MenuHandOver::menuPageOf(*module));
}

// The ids go back to 0 because enableDragInput takes a non-zero id to mean that the handler is
// still attached.
void Combo::stopListening() {
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    stopBackKey();
    removeEventListener(touchListener_);
    touchListener_ = 0;
}

void Combo::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    restoreSfxSwitch();
    stopListening();
    killInputDelay();
    stopSongIfPlaying();
    removeFrameHandler(songListener_);
    // Stops the flight as well as the tweens, but not the song's frame handler, which is why that
    // one is removed separately above.
    killSeqTweens();
    if (assets) AudioMan::ref().purgeQueuedSoundsForAssets(*assets);
    // The vowel is left out: by now it may have been moved or hidden by a step, or already given
    // to flyToSlot and released.
    MenuHandOver::handOverToMenu(toModal, {getChildByName(HOME_BTN), getChildByName(BACK_BTN)});
}

void Combo::restoreSfxSwitch() {
    // buildAudioButton sets the flag when the sound is off at that moment. The child may since
    // have turned it on for the song without saving that, and the reload brings back the saved
    // setting.
    if (redisableSFX) AudioMan::ref().reloadSfxEnabledfromPersistentState();
}

void Combo::dispose() {
    killSong();
    killSeqTweens();
    Scene::dispose();
}

// --- step slots and frame handlers --------------------------------------------------------------

void Combo::killSeqTweens() {
    // Called at the start of nearly every step so that nothing from the last one can still move a
    // letter or trigger a callback. It also closes the touch input and freezes the arrows, though
    // they stay on stage until killArrows. The song's frame handler is left alone.
    removeFrameHandler(flightListener_);
    removeEventListener(touchListener_);
    touchListener_ = 0;
    if (arrows) display::Juggler::main().remove(arrows);
    stopSteps();
}

void Combo::addFrameHandler(display::ListenerId& id, std::function<void(double)> fn) {
    // One handler per id: while the id is set, a second call keeps the running handler and drops
    // the new function.
    if (id) return;
    id = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [fn = std::move(fn)](display::EnterFrameEvent& e) { fn(e.passedTime()); });
}

// Takes the id by reference and zeroes it, so repeated calls do nothing and addFrameHandler can
// attach again.
void Combo::removeFrameHandler(display::ListenerId& id) {
    if (id) removeEventListener(id);
    id = 0;
}

// --- the pair sequence
// ----------------------------------------------------------------------------

void Combo::seq0() {
    // Undoes what tautenRope did to the top rope in the last pair: the clip goes back from double
    // to single height and the rope back to mid-height. Its angle and scale need no reset, since
    // the next press recalculates them. The ropes are gone once the song has begun, hence the
    // test.
    if (ropeT) {
        auto clip = *ropeT->clipRect();
        clip.height = std::ceil(ROPE_CLIP_H * H());
        ropeT->setClipRect(clip);
        ropeT->setY(rnd(H() / 2));
    }
    ++pairIndex;
    // With three pairs, indexes 0, 1 and 2 are played and the fourth call, with index 3, starts
    // the song. A module without pairs goes straight to it.
    if (pairIndex >= int(totCharPairs)) {
        beginSong();
        return;
    }
    killSeqTweens();
    const bool colour = pairIndex == 0 && !module->complete();
    pulse(charB, then(&Combo::seq1), 0.7, colour);
    makePairLetters();
}

// Creates the loose letter and the joined letter, both hidden. Their x is left open: seq1 places
// the first, onRelease the second.
void Combo::makePairLetters() {
    const auto act = module->activity();
    const std::string partName = part("cb-part-", module->key, pairIndex);
    charA = addImg(partName, act->cursiveGuideCol);
    charA->setScale(MenuHandOver::CHAR_RESTING_SCALE);
    charA->setVisible(false);
    charA->setY(MenuHandOver::charY(partName));
    const std::string joinName = part("cb-join-", module->key, pairIndex);
    charC = addImg(joinName, 0, false);
    charC->setScale(MenuHandOver::CHAR_RESTING_SCALE);
    charC->setVisible(false);
    charC->setY(MenuHandOver::charY(joinName));
}

// The vowel slides aside from 0.4 to 0.9 s, then the letter rises from below the stage from 0.9 to
// 1.4 s. The next step hangs on the letter's tween because that one ends last.
void Combo::seq1() {
    killSeqTweens();
    const double vowelX = rnd(2 * W() / 3);
    stepTween(tw0, charB, 0.5, T::EASE_IN_OUT)
        .animate(charB, &DO::x, &DO::setX, vowelX)
        .setDelay(0.4);
    charA->setPosition(rnd(W() / 3), H() + charA->height());
    charA->setVisible(true);
    stepTween(tw1, charA, 0.5, T::EASE_IN_OUT)
        .animate(charA, &DO::y, &DO::setY, MenuHandOver::charY(charA->name()))
        .setDelay(0.9)
        .onComplete(then(&Combo::seq2));
    // The vowel has not moved yet, so its destination is passed in place of its present x;
    // otherwise the plus sign would be centred on the wrong gap.
    centerBetween(*charA, *plusIcon, *charB, vowelX);
    showIcon(true, {plusIcon}, 0.9);
}

void Combo::seq2() {
    killSeqTweens();
    charB->setX(rnd(2 * W() / 3));
    pulse(charA, then(&Combo::seq3));
}

void Combo::seq3() {
    killSeqTweens();
    bringInArrows();
    startDragMode();
}

void Combo::startDragMode() {
    removeEventListener(touchListener_);
    touchListener_ = 0;
    // The spoken prompt is given once in the life of the scene, with the first pair. Its delay
    // equals that of the input, so the sling opens as the prompt starts.
    if (!everPrompted) {
        everPrompted = true;
        AudioMan::ref().playSFX("combo-prompt", assets.get(), 1, 0.5);
    }
    stepDelay(inputDelay, 0.5, &Combo::enableDragInput);
}

void Combo::enableDragInput() {
    if (touchListener_) return;
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
}

void Combo::killInputDelay() {
    stopStep(inputDelay);
}

// --- arrows
// -----------------------------------------------------------------------------------------

void Combo::bringInArrows() {
    killArrows();
    arrows = AnimHelper::spawnAnim("arrows", *assets,
                                   module->activity()->psdPrefix + ATLAS_PREFIX_SEP + module->key);
    // Inserted at the letter's own index, the arrows lie just beneath it. The max covers an index
    // of -1, for a letter that is not a child.
    addChildAt(arrows, std::max(0, getChildIndex(charA.get())));
    arrows->setPosition(rnd(W() / 6), rnd(H() / 2));
    arrows->state().setAnimation(0, "main", true);
    display::Juggler::main().add(arrows);
    arrows->setAlpha(0);
    stepTween(tw4, arrows, 0.4, T::LINEAR).animate(arrows, &DO::alpha, &DO::setAlpha, 1);
}

void Combo::fadeOutArrows() {
    if (!arrows) return;
    // Shares slot tw4 with the fade-in. The plus sign copies the arrows' alpha so that both leave
    // together when the sling is pulled.
    stepTween(tw4, arrows, 0.5, T::LINEAR)
        .animate(arrows, &DO::alpha, &DO::setAlpha, 0)
        .onUpdate(guarded<Combo>([](Combo& self) {
            if (self.arrows) self.plusIcon->setAlpha(self.arrows->alpha());
        }))
        .onComplete(then(&Combo::killArrows));
}

// Also hides the plus sign, but only if arrows exist. On the usual path into bringInArrows there
// are none, so the early return keeps the sign from seq1 visible.
void Combo::killArrows() {
    if (!arrows) return;
    display::Juggler::main().remove(arrows);
    arrows->removeFromParent(true);
    arrows.reset();
    plusIcon->setAlpha(0);
    plusIcon->setVisible(false);
}

// --- the sling
// --------------------------------------------------------------------------------------

void Combo::onTouch(display::TouchEvent& event) {
    // Handles the first touch that is not a hover and then returns, so further fingers in the same
    // event are ignored. Moves and releases count only after a press that onPress accepted.
    for (const auto& touch : event.touches()) {
        if (touch.phase == display::TouchPhase::Hover) continue;
        const auto at = touch.getLocation(*this);
        const Point p{at.x, at.y};
        if (touch.phase == display::TouchPhase::Began)
            onPress(p);
        else if (touch.phase == display::TouchPhase::Moved && inDrag)
            onMove(p);
        else if (touch.phase == display::TouchPhase::Ended && inDrag)
            onRelease();
        return;
    }
}

void Combo::onPress(const Point& at) {
    // On a stage 1000 high, presses from 200 to 800 count, anywhere across the width: the child
    // need not hit the letter itself.
    if (at.y < DRAG_BAND_TOP * H() || at.y > DRAG_BAND_BOTTOM * H() || !charA) return;
    stretchCalled = false;
    fadeOutArrows();
    inDrag = true;
    dragInputOrigin = at;
    dragCharOrigin = {charA->x(), charA->y()};
    // Finger travel and letter travel have separate limits, which onMove maps onto each other. For
    // a letter at 300 and a vowel at 600, both 100 wide, the letter may go left by 0.6 * 250 = 150
    // and right by 550 - 350 = 200, where it touches the vowel.
    maxDragLXOffset = at.x;
    maxDragRXOffset = W() - at.x;
    maxCharLXOffset = 0.6 * (charA->x() - charA->width() / 2);
    maxCharRXOffset = (charB->x() - charB->width() / 2) - (charA->x() + charA->width() / 2);
    updateRopeAngs(false);
    // Visible but transparent: only the top rope is tweened, and lockRopeAssetAlphaOnUpdate copies
    // its alpha to the other three.
    for (const auto& img : {ropeT, ropeB, anchorT, anchorB}) {
        img->setVisible(true);
        img->setAlpha(0);
    }
    stepTween(tw5, ropeT, 0.1, T::LINEAR)
        .animate(ropeT, &DO::alpha, &DO::setAlpha, 1)
        .onUpdate(then(&Combo::lockRopeAssetAlphaOnUpdate));
}

void Combo::lockRopeAssetAlphaOnUpdate() {
    for (const auto& img : {ropeB, anchorT, anchorB})
        img->setAlpha(ropeT->alpha());
}

void Combo::onMove(const Point& at) {
    if (!stretchCalled) {
        stretchCalled = true;
        AudioMan::ref().playSFX("combo-stretch", assets.get());
    }
    // Press at 400 and drag to 200: the distance is 200 of a possible 400, so p is 0.5 before
    // easing. The ease-out makes the letter lead at first and stiffen towards its limit, like a
    // stretched band.
    const bool left = at.x < dragInputOrigin.x;
    const double dist = left ? dragInputOrigin.x - at.x : at.x - dragInputOrigin.x;
    const double range = left ? maxDragLXOffset : maxDragRXOffset;
    // A press on the stage's very edge leaves no travel on that side: any move there is full.
    double p = range > 0 ? std::clamp(dist / range, 0.0, 1.0) : (dist > 0 ? 1.0 : 0.0);
    p = T::easeOut(p);
    charA->setX(left ? dragCharOrigin.x - p * maxCharLXOffset
                     : dragCharOrigin.x + p * maxCharRXOffset);
    updateRopeAngs(false);
}

void Combo::onRelease() {
    AudioMan::ref().playSFX("combo-release", assets.get());
    inDrag = false;
    // Positive when the letter was pulled left, which fires it right; pulled right, it goes left
    // and comes back off the wall. A mere tap gives 0, which becomes 1, so the letter still flies
    // right at the minimum speed.
    double pull = dragCharOrigin.x - charA->x();
    if (pull == 0) pull = 1;
    fireTarget = charA;
    fireTargetW = charA->width();
    fireVelX = PULL_SPEED_FACTOR * pull;
    limitFireVel(1);
    charC->setPosition(charB->x(), MenuHandOver::charY(charC->name()));
    ropeIsTaut = false;
    tautRopeRot = 0;
    wallHitTimer = 0;
    // No touches during the flight: a new press would reset the drag origin that the rope
    // calculations still use.
    removeEventListener(touchListener_);
    touchListener_ = 0;
    addFrameHandler(flightListener_,
                    guarded<Combo, double>([](Combo& self, double dt) { self.loop(dt); }));
}

// Raises the speed to the floor and keeps the direction. With a floor of 100, -30 becomes -100 and
// 0 becomes 100, so a fired letter cannot come to rest on its own.
void Combo::limitFireVel(double factor) {
    const double least = MIN_FIRE_VEL_X * factor;
    if (std::abs(fireVelX) < least) fireVelX = fireVelX < 0 ? -least : least;
}

void Combo::updateRopeAngs(bool duringFiring) {
    if (!charA) return;
    // The letter's centre, whatever its pivot.
    const auto box = charA->getBounds(this);
    const double x = box.x + box.width / 2, y = box.y + box.height / 2;
    const double phi = MathsUtils::angleRadBetweenPoints(x, y, ropeOriginT.x, ropeOriginT.y);
    double ropeX = x;
    double r = phi + deg(90);
    // After the release the rope follows the letter only as far as the point where the drag began,
    // and its angle stops at 180 degrees, the vertical.
    if (duringFiring) {
        const bool right = fireVelX > 0;
        ropeX = right ? std::min(x, dragCharOrigin.x) : std::max(x, dragCharOrigin.x);
        r = right ? std::max(deg(180), r) : std::min(deg(180), r);
        // The clamp yields exactly the same x on each frame once the letter has passed the
        // starting point, so an unchanged x means that the rope has snapped straight. The exact
        // comparison of doubles works for that reason.
        if (ropeT->x() == ropeX) {
            ropeIsTaut = true;
            return;
        }
    }
    const double d = MathsUtils::distanceBetweenPoints(x, y, ropeOriginT.x, ropeOriginT.y);
    // The rope is drawn twice as long as the distance to the anchor, up to its natural length:
    // with a natural height of 800 and a distance of 300 the scale is 0.75, and from 400 on it is
    // 1. The test avoids a division by zero.
    const double scaleY = ropeNaturalH > 0 ? std::min(1.0, 2 * d / ropeNaturalH) : 1;
    ropeT->setX(ropeX);
    ropeB->setX(ropeX);
    ropeT->setRotation(r);
    // The bottom rope mirrors the top one, so only one angle is calculated.
    ropeB->setRotation(deg(180) - r);
    ropeT->setScaleY(scaleY);
    ropeB->setScaleY(scaleY);
}

// --- the flight
// ---------------------------------------------------------------------------------------

void Combo::loop(double dt) {
    // Each frame moves the letter, then updates the rope, then checks for the join and last for
    // the walls, so the wall check already uses the width of the joined letter.
    if (!fireTarget) return;
    fireTarget->setX(fireTarget->x() + fireVelX * dt);
    if (!ropeIsTaut) {
        updateRopeAngs(true);
        if (ropeIsTaut) tautenRope();
    }
    if (ropeIsTaut) {
        tautRopeRot += deg(TWANG_STEP_DEG);
        // The swing is scaled by the rope's alpha, which tautenRope fades to 0, so the twang dies
        // away with the rope.
        ropeT->setX(dragCharOrigin.x + ropeT->alpha() * TWANG_WIDTH * f() * std::cos(tautRopeRot));
    }
    // Joins only in rightward flight; a letter fired left must first rebound. Once the joined
    // letter is the target the condition is false, so the swap happens once per shot.
    if (fireTarget == charA && fireVelX > 0 && charA->x() >= charB->x()) {
        charA->setVisible(false);
        charB->setVisible(false);
        charC->setX(charA->x());
        charC->setVisible(true);
        fireTarget = charC;
        fireTargetW = charC->width();
    }
    bool hit = false;
    const double half = fireTargetW / 2;
    // The sign test keeps a letter that is already leaving the wall from being turned round again,
    // and the position is clamped so that it never sticks out. On a stage 1000 wide a letter 100
    // wide stops at 950.
    if (fireVelX > 0 && fireTarget->x() + half >= W()) {
        hit = true;
        fireTarget->setX(W() - half);
    } else if (fireVelX < 0 && fireTarget->x() - half <= 0) {
        hit = true;
        fireTarget->setX(half);
    }
    // Advanced before hitWall reads it, so the time since the last bounce includes this frame.
    wallHitTimer += dt;
    if (hit) hitWall();
}

// From here the top rope stands in for both: it is moved to the lower anchor's height, turned
// straight up, and its clip doubled to cover the whole span, while the bottom rope is hidden. seq0
// must restore the clip and the position before the next pair.
void Combo::tautenRope() {
    auto clip = *ropeT->clipRect();
    clip.height *= 2;
    ropeT->setClipRect(clip);
    ropeT->setRotation(deg(180));
    ropeT->setY(rnd(4 * H() / 5));
    ropeB->setVisible(false);
    stepTween(tw5, ropeT, 1, T::EASE_IN)
        .animate(ropeT, &DO::alpha, &DO::setAlpha, 0)
        .onUpdate(then(&Combo::lockRopeAssetAlphaOnUpdate));
}

void Combo::hitWall() {
    AudioMan::ref().playSFX("combo-wall-hit", assets.get());
    Navi::ref().screenShake(0.1, 2);
    // Each bounce halves the speed. If MIN_FIRE_VEL_X were 400, a joined letter at 1000 would
    // leave the walls at 500, then 250, then 125 raised to the floor of 200, and that third hit
    // ends the flight.
    fireVelX = -fireVelX / 2;
    limitFireVel(SLOW_REBOUND_FACTOR);
    // Relies on limitFireVel having set exactly this floor. A loose letter never ends here: it
    // bounces until it reaches the vowel.
    if (fireTarget == charC && std::abs(fireVelX) <= MIN_FIRE_VEL_X * SLOW_REBOUND_FACTOR) {
        removeFrameHandler(flightListener_);
        // The glide to the centre takes its pace from the last crossing: 0.5 s between hits gives
        // 1.1 s. The timer must therefore be read before it is reset below.
        stepTween(tw0, charC, 2.2 * wallHitTimer, T::EASE_OUT_BACK)
            .animate(charC, &DO::x, &DO::setX, rnd(W() / 2))
            .onComplete(then(&Combo::onCharCIn));
    }
    wallHitTimer = 0;
}

// --- the equation
// ---------------------------------------------------------------------------------

void Combo::onCharCIn() {
    fireTarget.reset();
    // Stops the rope's fade too, so hiding the ropes and resetting their alpha below is not
    // overwritten by a late update.
    killSeqTweens();
    pulse(charC, then(&Combo::revealEquation));
    for (const auto& img : {ropeT, ropeB, anchorT, anchorB}) {
        img->setVisible(false);
        img->setAlpha(1);
    }
}

void Combo::revealEquation() {
    killSeqTweens();
    revealStartingX = charC->x();
    for (const auto& img : {charA, charB}) {
        img->setX(revealStartingX);
        img->setAlpha(0);
        img->setVisible(true);
    }
    const double wA = charA->width(), wB = charB->width(), wC = charC->width();
    // The free width is shared as half a gap, two whole gaps and half a gap, but the vowel is
    // pinned to the centre. With a width of 1000 and letters 100, 100 and 200 wide, g is 200 and
    // the centres are 150, 500 and 800; the inner gaps are equal only if the outer letters are
    // equally wide.
    const double g = (W() - wA - wB - wC) / 3;
    posAX = rnd(g / 2 + wA / 2);
    posBX = rnd(W() / 2);
    posCX = rnd(2.5 * g + wA + wB + wC / 2);
    revealPerc = 0;
    stepTween(tw0, shared_from_this(), 0.5, T::EASE_IN_OUT)
        .animate(&revealPerc, 1)
        .setDelay(0.3)
        .onUpdate(guarded<Combo>([](Combo& self) {
            const double p = self.revealPerc, s = self.revealStartingX;
            self.charA->setX(s - p * rnd(s - self.posAX));
            self.charB->setX(s - p * rnd(s - self.posBX));
            self.charC->setX(s - p * rnd(s - self.posCX));
            self.charA->setAlpha(p);
            self.charB->setAlpha(p);
        }))
        .onComplete(then(&Combo::onEqIn));
}

void Combo::onEqIn() {
    centerBetween(*charA, *plusIcon, *charB, charB->x());
    centerBetween(*charB, *eqIcon, *charC, charC->x());
    revealBStep = 0;
    killSeqTweens();
    revealPerc = 0;
    // A linear run from 0 to 5 in 4 s serves as a clock: it passes a whole number every 0.8 s, and
    // each one triggers a step of runRevealAction.
    stepTween(tw0, shared_from_this(), 4, T::LINEAR)
        .animate(&revealPerc, 5)
        .onUpdate(guarded<Combo>([](Combo& self) {
            // Several marks may pass in one long frame: their actions all run, in order.
            while (self.revealBStep < unsigned(std::floor(self.revealPerc))) {
                self.runRevealAction(++self.revealBStep);
                if (self.disposed()) return;
            }
        }));
}

// Reads the equation aloud from left to right: letter, plus, vowel, equals, joined letter. Only
// the last step has a continuation, so the scene moves on when its pulse has ended.
void Combo::runRevealAction(unsigned step) {
    switch (step) {
    case 1:
        pulse(charA);
        break;
    case 2:
        showIcon(true, {plusIcon}, 0.2);
        break;
    case 3:
        pulse(charB);
        break;
    case 4:
        showIcon(true, {eqIcon}, 0.2);
        break;
    case 5:
        pulse(charC, then(&Combo::onEqRevealed));
        break;
    default:
        break;
    }
}

void Combo::onEqRevealed() {
    killSeqTweens();
    // One target for both letters, based on the taller, so they fall side by side and both end
    // below the stage. The vowel stays for the next pair.
    const double dropY = H() + std::max(charA->height(), charC->height()) + 10 * f();
    stepTween(tw0, charA, 0.5, T::EASE_IN_BACK)
        .animate(charA, &DO::y, &DO::setY, dropY)
        .setDelay(1.2)
        .onComplete(then(&Combo::onCharsOut));
    stepTween(tw1, charC, 0.5, T::EASE_IN_BACK)
        .animate(charC, &DO::y, &DO::setY, dropY)
        .setDelay(1.2);
    showIcon(false, {eqIcon, plusIcon}, 1.2);
}

void Combo::onCharsOut() {
    killSeqTweens();
    removePairLetters();
    // After the last pair seq0 is called at once, without the "next" sound or the pause; it then
    // raises the index past the end and starts the song.
    if (pairIndex == int(totCharPairs) - 1) {
        seq0();
        return;
    }
    AudioMan::ref().playSFX("combo-next", assets.get());
    waiter = 0;
    // The tweened value has no use of its own; the tween is a 0.8 s timer that killSeqTweens can
    // stop like any other step.
    stepTween(tw0, shared_from_this(), 0.8, T::EASE_IN_BACK)
        .animate(&waiter, 1)
        .onComplete(then(&Combo::seq0));
}

void Combo::removePairLetters() {
    // Goes through pointers to the members so that reset empties the members themselves, not
    // copies. Tweens are removed first, as the juggler could otherwise go on moving a letter that
    // has left the stage.
    for (auto* img : {&charA, &charC}) {
        if (!*img) continue;
        display::Juggler::main().removeTweens(img->get());
        (*img)->removeFromParent(true);
        img->reset();
    }
}

// --- shared steps
// ---------------------------------------------------------------------------------

std::string Combo::soundOf(const Img& img) const {
    // Tells the letters apart by identity, not by name. For module m07 and pair 1 the joined
    // letter gives "m07-c-1", the form in which enqueueAssets queues its sound. The index check
    // covers a data entry that lists fewer letters than there are pairs.
    if (&img == charB.get()) return cursiveCharB;
    if (&img == charA.get() && pairIndex >= 0 && pairIndex < int(cursiveCharsA.size()))
        return cursiveCharsA[unsigned(pairIndex)];
    if (&img == charC.get()) return part(module->key, "-c", pairIndex);
    return "";
}

// Grows the image to full size and back to its resting scale, with its sound timed to the start of
// the growth. Both halves use slot tw3, so two pulses cannot overlap. next runs after the
// shrinking; if the image is gone by the middle, it does not run at all.
void Combo::pulse(const std::shared_ptr<Img>& img, std::function<void()> next, double delay,
                  bool colourChange) {
    AudioMan::ref().playSFX(soundOf(*img), assets.get(), 1, delay);
    const auto act = module->activity();
    const std::uint32_t from = act->cursiveGuideCol, to = act->cursiveBrushCol;
    std::weak_ptr<Img> weakImg = img;
    auto& up = stepTween(tw3, img, 0.4, T::EASE_IN_OUT).animate(img, &DO::scaleX, &DO::setScale, 1);
    up.setDelay(delay);
    if (colourChange) {
        up.onUpdate([weakImg, from, to](double p) {
            if (auto i = weakImg.lock()) i->setColor(ColorUtils::interpolateColor(from, to, p));
        });
    }
    up.onComplete(guarded<Combo>([weakImg, next](Combo& self) {
        auto i = weakImg.lock();
        if (!i) return;
        auto& down = self.stepTween(tw3, i, 0.4, T::EASE_IN_OUT)
                         .animate(i, &DO::scaleX, &DO::setScale, MenuHandOver::CHAR_RESTING_SCALE);
        if (next) down.onComplete(next);
    }));
}

void Combo::showIcon(bool show, const std::vector<std::shared_ptr<Img>>& icons, double delay,
                     std::function<void()> next) {
    if (icons.empty()) return;
    const auto& first = icons.front();
    // A sound belongs to a single sign appearing; hiding, or showing several at once, is silent.
    if (show && icons.size() == 1)
        AudioMan::ref().playSFX(first == plusIcon ? "combo-and" : "combo-makes", assets.get(), 1,
                                delay);
    if (show) {
        // The alpha is reset as well as the scale because killArrows leaves the plus sign
        // transparent.
        for (const auto& icon : icons) {
            icon->setVisible(true);
            icon->setAlpha(1);
            icon->setScale(0);
        }
    }
    // Only the first icon is tweened and the others copy it on each update. They are held weakly,
    // since beginSong removes the signs and a callback must not keep them alive.
    std::vector<std::weak_ptr<Img>> others(icons.begin() + 1, icons.end());
    std::weak_ptr<Img> weakFirst = first;
    auto& tween = stepTween(tw2, first, 0.3, show ? T::EASE_OUT_BACK : T::EASE_IN_BACK)
                      .animate(first, &DO::scaleX, &DO::setScale, show ? 1 : 0);
    tween.setDelay(delay);
    tween.onUpdate([weakFirst, others] {
        auto lead = weakFirst.lock();
        if (!lead) return;
        for (const auto& weakOther : others) {
            if (auto other = weakOther.lock()) {
                other->setAlpha(lead->alpha());
                other->setVisible(lead->visible());
                other->setScale(lead->scaleX());
            }
        }
    });
    if (next) tween.onComplete(next);
}

// Centres the sign between the facing edges, not between the letters' centres. Letters 100 wide at
// 300 and 600 have edges at 350 and 550, so the sign goes to 450. The right letter's x is a
// parameter because it may still be on its way.
void Combo::centerBetween(const DO& left, Img& sign, const DO& right, double rightX) {
    const double leftEdge = left.x() + left.width() / 2;
    const double rightEdge = rightX - right.width() / 2;
    sign.setX((leftEdge + rightEdge) / 2);
}

// --- the song
// ---------------------------------------------------------------------------------------

void Combo::beginSong() {
    // Must be read before the next line sets the module complete. Since completion is recorded
    // before the song plays, leaving during the song does not lose it.
    moduleCompletedForFirstTime = !module->complete();
    module->setComplete(true);
    for (auto* img : {&eqIcon, &plusIcon, &ropeT, &ropeB, &anchorT, &anchorB}) {
        if (!*img) continue;
        (*img)->removeFromParent(true);
        img->reset();
    }
    lineWrapper = std::make_shared<display::Sprite>();
    lineWrapper->setPosition(0, rnd(H() / 2));
    lineWrapper->setVisible(false);
    addChild(lineWrapper);
    buildLines();
    const double b0 = H() / 2 - 155 * f(), b1 = H() / 2 + 155 * f();
    buildAudioButton(b1);
    audioBtnEnabled = false;
    killSeqTweens();
    const double fullH = charB->height() / charB->scaleY();
    // Shrinks the vowel to fit above the lyrics but never enlarges it past its natural size: 400
    // high with room for 300 gives 0.75, with room for 500 it gives 1.
    const double scale = std::min(fullH, b0 - 90 * f()) / fullH;
    // The letter's middle goes to the middle of the space, whatever its pivot.
    const auto box = charB->getBounds(this);
    // Distance from the pivot to the visual middle at scale 1, so that it can be multiplied by the
    // final scale when the target y is worked out.
    const double middle = (box.y + box.height / 2 - charB->y()) / charB->scaleY();
    stepTween(tw0, charB, 0.6, T::EASE_IN_OUT)
        .animate(charB, &DO::y, &DO::setY, rnd(b0 / 2 - middle * scale))
        .animate(charB, &DO::scaleX, &DO::setScale, scale)
        .setDelay(0.4);
    audioBtnWrapper->setVisible(true);
    audioBtnWrapper->setScale(0);
    stepTween(tw1, audioBtnWrapper, 0.6, T::EASE_OUT_BACK)
        .animate(audioBtnWrapper, &DO::scaleX, &DO::setScale, 1)
        .setDelay(0.4);
    startPlayingSong();
}

void Combo::buildLines() {
    songLines.clear();
    auto names = assets->getTextureNamesMatching(SONG_PATTERN);
    // The sort is by text and decides the order of the lyrics, so the numbers in the names need
    // the same count of digits: "10" would come before "2".
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto line = std::make_shared<Img>(names[i], DispoHelper::AssetMans{assets.get()});
        line->setPosition(rnd(W() / 2), rnd(double(i) * SONG_LINE_HEIGHT * f()));
        lineWrapper->addChild(line);
        songLines.push_back(line);
    }
    totalLines = unsigned(songLines.size());
}

void Combo::buildAudioButton(double bandBottom) {
    audioBtnThrobWrapper = std::make_shared<display::Sprite>();
    audioBtnThrobWrapper->setPosition(rnd(W() / 2), rnd(bandBottom + (H() - bandBottom) / 2));
    // Remembers that the sound was off, so that restoreSfxSwitch can undo a change made for the
    // song. The second operand keeps an earlier true.
    redisableSFX = !AudioMan::ref().sfxEnabled() || redisableSFX;
    // The button shows only when the sound is off, as an offer to hear the song.
    audioBtnThrobWrapper->setVisible(!AudioMan::ref().sfxEnabled());
    addChild(audioBtnThrobWrapper);
    audioBtnWrapper = std::make_shared<display::Sprite>();
    audioBtnWrapper->setVisible(false);
    // Two nested groups, because two things scale the button: the outer one throbs in
    // animateAudioIcon, the inner one carries the pop-in and the press. On a single object they
    // would overwrite each other.
    audioBtnThrobWrapper->addChild(audioBtnWrapper);
    const DispoHelper::AssetMans mans{assets.get()};
    audioBtn = std::make_shared<Btn>(AUDIO_BTN, mans);
    audioBtn->setPosition(0, 0);
    // Weak, because the group owns the button and the button owns the callback: a shared pointer
    // here would close a cycle and neither would be freed.
    std::weak_ptr<display::Sprite> group = audioBtnWrapper;
    audioBtn->onStateChangeCallback = [group](Btn& b) {
        if (auto g = group.lock()) g->setScale(SceneKit::pressScale(b));
    };
    audioBtnWrapper->addChild(audioBtn);
    for (int i = 0; i < 3; ++i) {
        audioLines[unsigned(i)] =
            std::make_shared<Img>("cb-audio-line-" + std::to_string(i) + "-ui", mans);
        audioBtnWrapper->addChild(audioLines[unsigned(i)]);
        DispoHelper::positionRelative(*audioLines[unsigned(i)], *audioBtn, true, true, true);
    }
    audioDisabled = std::make_shared<Img>("cb-audio-disabled-ui", mans);
    audioBtnWrapper->addChild(audioDisabled);
    DispoHelper::positionRelative(*audioDisabled, *audioBtn, true, true, true);
    sfxEnabled = AudioMan::ref().sfxEnabled();
    updateAudioIconDisplay();
}

void Combo::updateAudioIconDisplay() {
    for (const auto& line : audioLines)
        line->setVisible(sfxEnabled);
    audioDisabled->setVisible(!sfxEnabled);
}

void Combo::startPlayingSong() {
    // onAudioBtn leads here too, for a restart; a leftover channel must not report its end into
    // the new run.
    if (songChannel) songChannel->onComplete(nullptr);
    songChannel.reset();
    lineIndex = -1;
    // This is the position for line index -1, one line height below the centre. Setting the index
    // to 0 afterwards makes the first line scroll up into place like the others.
    lineWrapper->setY(rnd(H() / 2 + SONG_LINE_HEIGHT * f()));
    updateLineStyle(1);
    lineWrapper->setVisible(true);
    lineWrapper->setAlpha(0);
    lineIndex = 0;
    updateSongLineDisplay(true);
    sfxEnabled = AudioMan::ref().sfxEnabled();
    if (sfxEnabled) {
        songChannel = AudioMan::ref().playSFX(module->key + "-song", assets.get(), 1);
        if (songChannel) {
            songChannel->onComplete(then(&Combo::onSongComplete));
        }
    }
    songPos = 0;
    addFrameHandler(songListener_,
                    guarded<Combo, double>([](Combo& self, double dt) { self.songLoop(dt); }));
}

void Combo::songLoop(double dt) {
    // The song's own position is the clock when there is a channel, so the lyrics stay in step
    // with the sound. Without one, elapsed frame time is added up and the last line time ends the
    // song.
    if (songChannel) {
        songPos = songChannel->positionMs() / 1000;
    } else {
        songPos += dt;
        if (songPos > lineTimes.back()) {
            onSongComplete();
            // onSongComplete has removed this handler and begun the fade-out; going on would set
            // the alpha and the line again.
            return;
        }
    }
    if (songPos >= FADE_LINE_WRAPPER_DELAY + FADE_LINE_WRAPPER_DURATION) {
        lineWrapper->setAlpha(1);
        // Not before the lyrics have faded in, so the button cannot cut into that fade.
        audioBtnEnabled = true;
    } else if (songPos >= FADE_LINE_WRAPPER_DELAY) {
        lineWrapper->setAlpha((songPos - FADE_LINE_WRAPPER_DELAY) / FADE_LINE_WRAPPER_DURATION);
    }
    animateAudioIcon();
    int line = int(lineTimes.size()) - 2;
    for (std::size_t i = 0; i + 1 < lineTimes.size(); ++i) {
        if (lineTimes[i] > songPos) {
            line = int(i) - 1;
            break;
        }
    }
    if (line != lineIndex) {
        lineIndex = line;
        updateSongLineDisplay(true);
    }
}

void Combo::animateAudioIcon() {
    if (sfxEnabled) {
        // The three sound waves cross-fade in turn. After 1.25 periods k is 1 and q is 0.25: wave
        // 1 has alpha 0.25, wave 0 has 0.75 and wave 2 has none.
        const int k = int(std::floor(songPos / SONG_LINE_SHOW_DUR)) % 3;
        const double q = std::fmod(songPos, SONG_LINE_SHOW_DUR) / SONG_LINE_SHOW_DUR;
        const int before = (k + 2) % 3, third = (k + 1) % 3;
        audioLines[unsigned(k)]->setAlpha(q);
        audioLines[unsigned(before)]->setAlpha(1 - q);
        audioLines[unsigned(third)]->setAlpha(0);
        audioBtnThrobWrapper->setScale(1);
    } else {
        const double phase =
            std::fmod(songPos, AUDIO_BTN_THROB_FREQUENCY) / AUDIO_BTN_THROB_FREQUENCY;
        // Swings between 0.92 and 1.08 of full size to draw attention to the muted button.
        audioBtnThrobWrapper->setScale(1 - 0.08 * std::sin(2 * std::numbers::pi * phase));
    }
}

void Combo::updateSongLineDisplay(bool animated) {
    // Line n sits n line heights down inside the wrapper, so raising the wrapper by as many puts
    // the current line at mid-height.
    const double targetY = rnd(H() / 2 - SONG_LINE_HEIGHT * f() * lineIndex);
    if (!animated) {
        lineWrapper->setY(targetY);
        updateLineStyle(1);
        return;
    }
    stepTween(tw2, lineWrapper, INTERLINE_TRANSITION_DUR, T::EASE_IN_OUT)
        .animate(lineWrapper, &DO::y, &DO::setY, targetY)
        .onUpdate(guarded<Combo, double>([](Combo& self, double t) { self.updateLineStyle(t); }));
}

namespace {

// How one lyric line looks for a given current line; the offset is added to its regular y.
struct LineState {
    double alpha, scale, offset;
};

// The current line is full, its neighbours are reduced, and lines further off are invisible and
// drawn in towards the current one: earlier lines shift down, later ones up. As neighbours come in
// they therefore spread outwards.
LineState lineState(int i, int current) {
    const double shift = Combo::MIN_LINE_SCALE * Combo::SONG_LINE_HEIGHT * f();
    if (i == current) return {1, 1, 0};
    if (i == current - 1 || i == current + 1)
        return {Combo::MIN_LINE_ALPHA, Combo::MIN_LINE_SCALE, 0};
    if (i < current - 1) return {0, Combo::MIN_LINE_SCALE / 2, shift};
    return {0, Combo::MIN_LINE_SCALE / 2, -shift};
}

} // namespace

// Blends each line from its look under the previous index to that under the current one, with t
// from 0 to 1. The start state is always lineIndex - 1, so it suits steps of one line forward;
// with t = 1 the start has no effect.
void Combo::updateLineStyle(double t) {
    for (std::size_t n = 0; n < songLines.size(); ++n) {
        const int i = int(n);
        const LineState from = lineState(i, lineIndex - 1), to = lineState(i, lineIndex);
        auto& line = *songLines[n];
        line.setAlpha(from.alpha + (to.alpha - from.alpha) * t);
        line.setScale(from.scale + (to.scale - from.scale) * t);
        line.setY(double(i) * SONG_LINE_HEIGHT * f() + from.offset + (to.offset - from.offset) * t);
    }
}

void Combo::onSongComplete() {
    restoreSfxSwitch();
    if (songChannel) songChannel->onComplete(nullptr);
    songChannel.reset();
    removeFrameHandler(songListener_);
    audioBtnEnabled = false;
    // Before the two tweens below, which it would otherwise stop. Raising the index then scrolls
    // the last line away while the wrapper and the button fade out.
    killSeqTweens();
    ++lineIndex;
    updateSongLineDisplay(true);
    stepTween(tw3, lineWrapper, INTERLINE_TRANSITION_DUR, T::EASE_IN_OUT)
        .animate(lineWrapper, &DO::alpha, &DO::setAlpha, 0)
        .onUpdate(guarded<Combo>([](Combo& self) {
            if (self.audioBtnWrapper) self.audioBtnWrapper->setAlpha(self.lineWrapper->alpha());
        }))
        .onComplete(then(&Combo::onActivityComplete));
}

void Combo::onActivityComplete() {
    // The vowel flies to its slot at the menu's size.
    MenuHandOver::flyToSlot(charB, *module, 1);
    // The vowel is now in the menu's hands; the scene lets go of its own reference before the menu
    // opens.
    charB.reset();
    MenuHandOver::openMenu(
        MenuHandOver::menuPageAfterCompletion(*module, moduleCompletedForFirstTime));
}

void Combo::onAudioBtn() {
    if (!audioBtnEnabled) return;
    sfxEnabled = !sfxEnabled;
    auto& audio = AudioMan::ref();
    // Saving is switched off around the change, so the button affects this session and not the
    // stored setting. The order of the three calls matters for that.
    audio.setPersistSfxEnabledState(false);
    audio.setSfxEnabled(sfxEnabled);
    audio.setPersistSfxEnabledState(true);
    updateAudioIconDisplay();
    if (!sfxEnabled) {
        // The lyrics run on: with the channel gone, songLoop continues from the last position on
        // frame time.
        stopSongIfPlaying();
        return;
    }
    // Turning the sound on restarts the song from the top, so the clock stops while the lyrics
    // fade out. The button stays blocked until songLoop has faded them in again.
    removeFrameHandler(songListener_);
    audioBtnEnabled = false;
    stepTween(tw3, lineWrapper, INTERLINE_TRANSITION_DUR, T::EASE_IN_OUT)
        .animate(lineWrapper, &DO::alpha, &DO::setAlpha, 0)
        .onComplete(then(&Combo::startPlayingSong));
}

void Combo::stopSongIfPlaying() {
    if (!songChannel) return;
    // Detached before stop, so that stopping cannot count as the song's end and launch the
    // completion.
    songChannel->onComplete(nullptr);
    songChannel->stop();
    songChannel.reset();
}

void Combo::killSong() {
    stopSongIfPlaying();
    removeFrameHandler(songListener_);
}
