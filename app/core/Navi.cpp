/*
 * Carries a scene change through its stages. openScene takes the lock and adds the new scene, the
 * scene's READY event leads to onSceneReady, and that starts a tween which feeds onTransitionStep
 * and ends in onTransitionComplete. dismissModal joins the same path without waiting for READY,
 * since the scene it brings back is still held in bg_. While a change runs, current_ is the scene
 * going out and next_ the one coming in; the end moves next_ into current_ and frees the lock.
 * onRootCanvasReady has to come first, because it unlocks the navigator and makes the container
 * and plates the rest relies on.
 */
#include "app/core/Navi.hpp"

#include "app/core/Scaler.hpp"
#include "app/core/Scene.hpp"
#include "app/events/NaviEvent.hpp"
#include "app/events/SceneEvent.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tween.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// The colour of a shield made without the "white" texture.
constexpr std::uint32_t PLAIN_SHIELD_COL = 0xFF3300;
// How far the scene under a modal drifts, in stage sizes.
constexpr double MODAL_DRIFT = 0.1;

// Lets the listener loops, which run over a copy, check that an entry is still in the live list.
template <class List> bool holds(const List& list, display::ListenerId id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& e) { return e.first == id; });
}

} // namespace

// Reads the device type once, so the device facts must be in before the navigator is first used.
Navi::Navi() : loadSheildEnabled_(DeviceInfo::ref().deviceType == DeviceInfo::TYPE_MOBILE) {}

// --- layers -------------------------------------------------------------------------------

void Navi::onRootCanvasReady(display::Sprite& rootCanvas, std::shared_ptr<display::Texture> white) {
    rootCanvas_ = std::static_pointer_cast<display::Sprite>(rootCanvas.sharedPtr());
    white_ = Config::NAVI_USE_IMG_FOR_BG_COL ? std::move(white) : nullptr;
    // The lock starts out taken, so requests made before this point are ignored. It has to be open
    // before the openScene call below, which would otherwise return at once.
    locked_ = false;
    // Chooses what stageColTarget_ points at, so it must run before the first colour is set.
    layColourPlane(rootCanvas);
    stageColTarget_.setColor(AppTheme::INITIAL_BG_COL);
    sceneContainer_ = std::make_shared<display::Sprite>();
    rootCanvas.addChild(sceneContainer_);
    rootCanvas.addChild(ConstantHolder::ref().sharedPtr());
    // Comes last so that the loading shield, if there is one, lies above the scenes and the
    // constant holder.
    layShields(rootCanvas);
    openScene(Scenes::SCENE_SETUP, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_FADE));
}

// The fallback colour counts for the plain quad only; the textured plate gets its colour from a
// later setColor. Both are brought to the stage size, since an image starts at the size of its
// texture.
std::shared_ptr<display::Quad> Navi::makePlate(std::uint32_t fallbackCol) const {
    std::shared_ptr<display::Quad> plate;
    if (white_)
        plate = std::make_shared<display::Image>(white_);
    else
        plate = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, fallbackCol);
    plate->readjustSize(Scaler::stageW, Scaler::stageH);
    return plate;
}

// With a texture the background is a plate at the bottom of the root; without one the stage's own
// colour is moved instead, and colourPlane_ stays null.
void Navi::layColourPlane(display::Sprite& root) {
    if (!white_) {
        display::Stage* stage = root.stage();
        stageColTarget_ = ColTarget(stage ? stage->sharedPtr() : nullptr);
        return;
    }
    colourPlane_ = makePlate(AppTheme::INITIAL_BG_COL);
    root.addChild(colourPlane_);
    stageColTarget_ = ColTarget(colourPlane_);
}

// The two modal plates are made here but get no parent until a modal opens or closes; the layout
// methods use that to tell whether they are in use. The loading shield stays in the root and is
// hidden by its alpha, and it remains null where it is not enabled.
void Navi::layShields(display::Sprite& root) {
    modalBgSheild_ = makePlate(PLAIN_SHIELD_COL);
    modalBgColShield_ = makePlate(PLAIN_SHIELD_COL);
    modalBgSheild_->setTouchable(false);
    modalBgColShield_->setTouchable(false);
    if (!loadSheildEnabled_) return;
    loadingSheild_ =
        std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, AppTheme::LOAD_SHEILD_COL);
    loadingSheild_->setAlpha(0);
    loadingSheild_->setTouchable(false);
    root.addChild(loadingSheild_);
}

// --- requests -----------------------------------------------------------------------------

void Navi::openScene(const SceneClass& sceneClass, bool isModal, std::shared_ptr<SceneTrans> trans,
                     const ConfigData& configData) {
    if (locked_ || !sceneClass.hasFactory()) return;
    const bool overModal = current_ && current_->isModal;
    // Refused before the lock is taken, so the navigator stays usable.
    if (overModal && isModal) throw std::logic_error("[Navi] Unable to load modal over modal");
    // Held from here until onTransitionComplete, across the wait for READY, so a scene that is
    // slow to get ready keeps other requests out as well.
    locked_ = true;
    if (!trans) trans = defaultTrans(isModal);
    if (overModal) isModal = true; // replaces the modal above the same background
    // For a modal that replaces a modal the argument is true && !true, so false, and the loading
    // shield may show; for a first modal it is true and the shield stays off.
    loadSheildEnabledForCurrentTrans_ = shouldUseLoadShield(isModal && !overModal);
    if (loadSheildEnabledForCurrentTrans_) loadingSheild_->setAlpha(AppTheme::LOAD_SHEILD_ALPHA);

    auto scene = sceneClass.create(configData);
    if (!scene) {
        // No scene was added, so no READY will come to end this request; without this the
        // navigator would stay locked.
        locked_ = false;
        return;
    }
    // Must be set before the scene is added, because onSceneReady returns without doing anything
    // when next_ is null.
    next_ = std::make_shared<SceneLoadInfo>(scene, trans, isModal, configData);
    if (overModal) next_->isFirstModal = false;
    trans->prepNextScene(*next_, current_.get());
    // Before adding it: a scene may be ready within its own onAddedToStage.
    readyListener_ =
        scene->addEventListener(SceneEvent::READY, [this](display::Event&) { onSceneReady(); });
    sceneContainer_->addChild(scene);
}

std::shared_ptr<SceneTrans> Navi::defaultTrans(bool isModal) const {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN,
                                        isModal ? SceneTrans::DIR_LEFT : SceneTrans::DIR_RIGHT);
}

// No shield at boot, when there is no current scene, nor when leaving the setup scene, nor for a
// first modal, which keeps the scene below in view.
bool Navi::shouldUseLoadShield(bool isFirstModal) const {
    return loadSheildEnabled_ && current_ && current_->scene->sceneClass() != Scenes::SCENE_SETUP &&
           !isFirstModal;
}

// The local copy keeps the load info alive to the end of the method: without a tween, runTween
// completes the change at once and clears next_.
void Navi::onSceneReady() {
    auto next = next_;
    if (!next) return;
    // READY counts once per request; a repeated event must not start the transition again.
    next->scene->removeEventListener(readyListener_);
    const Point dir = next->trans->dir;
    next->scene->setupParallaxing(dir, false);
    if (current_) current_->scene->setupParallaxing(dir, true);
    tween_ = next->trans->perform(*next, sceneContainer_);
    announceStart(next->isFirstModal);
    // The first scene has none to take a colour from, so it starts from the colour
    // onRootCanvasReady gave the background.
    startCol_ = current_ ? current_->scene->bgCol() : AppTheme::INITIAL_BG_COL;
    endCol_ = next->scene->bgCol();
    if (next->isFirstModal) layFirstModalShields();
    callTransitionListeners(*next->trans);
    runTween(next->isFirstModal);
}

// For each scene its own hook runs before the event for outside listeners, and the leaving scene
// is told before the arriving one.
void Navi::announceStart(bool isFirstModal) {
    auto leaving = current_;
    auto arriving = next_;
    if (leaving) {
        leaving->scene->onWillExit(isFirstModal);
        notify(NaviEvent::SCENE_WILL_EXIT, *leaving->scene, false, isFirstModal);
    }
    arriving->scene->onWillArrive(false);
    notify(NaviEvent::SCENE_WILL_ARRIVE, *arriving->scene, false, false);
}

// Lays a plate in the old scene's colour over that scene, to fade in as the modal arrives. Unless
// that plate is to change colour itself, a second one in the modal's colour goes between it and
// the modal and travels with the modal.
void Navi::layFirstModalShields() {
    if (modalBgSheild_->parent()) throw std::logic_error("[Navi] Modal bg already present (A)");
    const Scene& modal = *next_->scene;
    modalBgSheild_->setColor(startCol_);
    insertBelow(modalBgSheild_, modal);
    if (next_->trans->tweenModalBgCol) return;
    modalBgColShield_->setColor(endCol_);
    insertBelow(modalBgColShield_, modal);
    modalBgColShield_->setPosition(modal.x(), modal.y());
}

// The shield takes the scene's index and pushes the scene up by one. With the modal at index 1,
// the first shield lands at 1 and the modal at 2; a second shield then lands at 2, above the
// first, and the modal at 3.
void Navi::insertBelow(const std::shared_ptr<display::Quad>& shield, const Scene& scene) {
    sceneContainer_->addChildAt(shield, sceneContainer_->getChildIndex(&scene));
}

// A transition that gives no tween ends right here, in the same call, with no steps and no
// progress calls.
void Navi::runTween(bool isFirstModal) {
    if (!tween_) {
        if (loadingSheild_) loadingSheild_->setAlpha(0);
        if (isFirstModal) modalBgSheild_->setAlpha(1);
        onTransitionComplete();
        return;
    }
    if (isFirstModal) modalBgSheild_->setAlpha(0);
    tween_->onUpdate([this](double p) { onTransitionStep(p); });
    tween_->onComplete([this] { onTransitionComplete(); });
    display::Juggler::main().add(tween_);
    // Sets the end colour before the first step, so the background does not show the old colour
    // for a frame.
    if (next_->trans->jumpToEndCol) stageColTarget_.setColor(endCol_);
}

// --- steps --------------------------------------------------------------------------------

void Navi::onTransitionStep(double p) {
    if (!next_) return;
    stepColours(p);
    if (loadSheildEnabledForCurrentTrans_)
        loadingSheild_->setAlpha(AppTheme::LOAD_SHEILD_ALPHA * (1 - p));
    // The two scenes run opposite ways: the arriving one goes from 1 down to 0, its resting place,
    // and the leaving one from 0 up to 1.
    next_->scene->updateParallaxing(1 - p);
    if (current_) current_->scene->updateParallaxing(p);
    stepModalDrift(p);
    callProgressListeners(p);
}

// False when there is no current scene, so callers that treat the first scene like a plain change
// must test current_ themselves.
bool Navi::sameModality() const {
    return current_ && next_ && current_->isModal == next_->isModal;
}

// Between scenes of the same kind the background itself changes colour. When a modal opens or
// closes, the background is left alone here and the shield over the lower scene may change
// instead.
void Navi::stepColours(double p) {
    if (startCol_ == endCol_) return;
    const SceneTrans& trans = *next_->trans;
    if (trans.animBgCol && (!current_ || sameModality())) {
        stageColTarget_.setColor(
            trans.jumpToEndCol ? endCol_ : ColorUtils::interpolateColor(startCol_, endCol_, p));
    } else if (trans.tweenModalBgCol && current_ && !sameModality()) {
        modalBgSheild_->setColor(ColorUtils::interpolateColor(startCol_, endCol_, p));
    }
}

// Moves the scene under the modal by a tenth of the stage while the shield fades. With a stage
// width of 1000 and dir.x of 1, opening puts it at 25 when p is 0.25. On dismissal with dir.x of
// -1 it starts at 100 and is at 75 for the same p, ending at 0. Here `front` is the scene going
// out and `back` the one coming in, whichever lies on top.
void Navi::stepModalDrift(double p) {
    if (!current_) return;
    const SceneTrans& trans = *next_->trans;
    const double w = Scaler::stageW * MODAL_DRIFT, h = Scaler::stageH * MODAL_DRIFT;
    Scene& front = *current_->scene;
    Scene& back = *next_->scene;
    if (next_->isFirstModal) {
        modalBgSheild_->setAlpha(p);
        front.setPosition(trans.dir.x * p * w, trans.dir.y * p * h);
        if (!trans.tweenModalBgCol) modalBgColShield_->setPosition(back.x(), back.y());
    } else if (current_->isModal && !next_->isModal) {
        modalBgSheild_->setAlpha(1 - p);
        back.setPosition(-trans.dir.x * (1 - p) * w, -trans.dir.y * (1 - p) * h);
        if (!trans.tweenModalBgCol) modalBgColShield_->setPosition(front.x(), front.y());
    }
}

// A listener added during a step is first called at the next one, as the loop runs over the copy.
void Navi::callProgressListeners(double p) {
    // A listener may remove itself or another; each one still registered is called once.
    auto listeners = progressListeners_;
    for (auto& [id, fn] : listeners)
        if (holds(progressListeners_, id)) fn(p);
}

// Follows the same rule as the progress listeners: one added here waits for the next transition,
// and one removed before its turn is skipped.
void Navi::callTransitionListeners(const SceneTrans& trans) {
    auto listeners = transitionListeners_;
    for (auto& [id, fn] : listeners)
        if (holds(transitionListeners_, id)) fn(trans);
}

// --- the end ------------------------------------------------------------------------------

void Navi::onTransitionComplete() {
    // Local copies, because current_ and next_ are replaced below while both scenes are still
    // needed. With no next_ there is nothing to end, so a repeated call does nothing.
    auto arriving = next_;
    if (!arriving) return;
    auto leaving = current_;
    if (loadingSheild_) loadingSheild_->setAlpha(0);
    tween_.reset();
    const bool dismissal = leaving && leaving->isModal && !arriving->isModal;
    if (leaving) {
        leaving->scene->onDidExit(arriving->isModal);
        notify(NaviEvent::SCENE_DID_EXIT, *leaving->scene, false, arriving->isModal);
        pevSceneClass_ = leaving->scene->sceneClass();
        // Must run before next_ is cleared, since it reads the transition from there.
        finishLeavingScene(arriving->isFirstModal);
    }
    // A modal that replaced another laid no shields, so there are none to take out.
    if (dismissal || arriving->isFirstModal) takeOutShields();
    current_ = arriving;
    next_.reset();
    // The transition was handed the container and may have moved it or the scene, so both are put
    // back to rest.
    sceneContainer_->setPosition(0, 0);
    arriving->scene->setPosition(0, 0);
    arriving->scene->setAlpha(1);
    if (startCol_ != endCol_) stageColTarget_.setColor(endCol_);
    // Freed only after current_ and next_ are settled, so that the arriving scene can open another
    // one from its onDidArrive.
    locked_ = false;
    // A request made in here starts before this scene's arrival event goes out.
    arriving->scene->onDidArrive(dismissal);
    notify(NaviEvent::SCENE_DID_ARRIVE, *arriving->scene, dismissal, false);
}

void Navi::finishLeavingScene(bool isFirstModal) {
    auto leaving = current_;
    if (isFirstModal) {
        // Kept, hidden and drifted, under the modal until the dismissal.
        bg_ = leaving;
        // The background scene gets a duplicate of the modal's transition in place of its own;
        // dismissModal reverses it to find the way back.
        bg_->trans = next_->trans->duplicate();
        leaving->scene->setVisible(false);
        return;
    }
    leaving->scene->removeFromParent(true);
}

// The plates are kept for the next modal. They must really leave the container, because the layout
// methods raise an error if the first one still has a parent.
void Navi::takeOutShields() {
    modalBgSheild_->removeFromParent();
    modalBgColShield_->removeFromParent();
}

// --- dismissal ----------------------------------------------------------------------------

void Navi::dismissModal() {
    // A locked navigator ignores the call quietly, while a call with no modal open raises an
    // error, before any state changes.
    if (locked_) return;
    if (!current_ || !current_->isModal || !bg_)
        throw std::logic_error("[Navi] Cannot dismiss non-modal scene");
    locked_ = true;
    auto modal = current_;
    auto back = bg_;
    bg_.reset();
    // The hidden scene becomes the arriving one, so the shared step and end methods treat it like
    // any other; the end then sees a modal leaving for a non-modal and takes that as a dismissal.
    next_ = back;
    back->trans = SceneTrans::reverseTrans(*back->trans);
    back->scene->setVisible(true);
    modal->scene->onWillExit(false);
    back->scene->onWillArrive(true);
    tween_ = back->trans->performDismissal(*modal);
    startCol_ = modal->scene->bgCol();
    endCol_ = back->scene->bgCol();
    callTransitionListeners(*back->trans);
    // Clears what an earlier request may have left set, so the steps do not bring the loading
    // shield into view.
    loadSheildEnabledForCurrentTrans_ = false;
    if (!tween_) {
        stageColTarget_.setColor(endCol_);
        onTransitionComplete();
        return;
    }
    back->scene->setupParallaxing(back->trans->dir, false);
    modal->scene->setupParallaxing(back->trans->dir, true);
    // Runs before the tween is added, since its steps fade and move these plates.
    layDismissalShields();
    tween_->onUpdate([this](double p) { onTransitionStep(p); });
    tween_->onComplete([this] { onTransitionComplete(); });
    display::Juggler::main().add(tween_);
}

// The opening's layout in reverse: the plate starts opaque over the returning scene and fades out.
// If it changes colour it starts with the modal's colour; if not, it has the returning scene's
// colour from the start, and the second plate carries the modal's.
void Navi::layDismissalShields() {
    if (modalBgSheild_->parent()) throw std::logic_error("[Navi] Modal bg already present (A)");
    const Scene& modal = *current_->scene;
    const bool tweenCol = next_->trans->tweenModalBgCol;
    modalBgSheild_->setColor(tweenCol ? startCol_ : endCol_);
    insertBelow(modalBgSheild_, modal);
    modalBgSheild_->setAlpha(1);
    // The background takes its final colour at once, behind the opaque plate, so the fade uncovers
    // it already in place.
    stageColTarget_.setColor(endCol_);
    if (tweenCol) return;
    modalBgColShield_->setColor(modal.bgCol());
    insertBelow(modalBgColShield_, modal);
    modalBgColShield_->setPosition(modal.x(), modal.y());
}

// --- listeners, queries, events -----------------------------------------------------------

display::ListenerId Navi::addTransitionListener(TransitionListener fn) {
    transitionListeners_.emplace_back(++nextListenerId_, std::move(fn));
    return nextListenerId_;
}

// An unknown or already removed id is ignored.
void Navi::removeTransitionListeners(display::ListenerId id) {
    auto found = std::find_if(transitionListeners_.begin(), transitionListeners_.end(),
                              [id](const auto& e) { return e.first == id; });
    if (found != transitionListeners_.end()) transitionListeners_.erase(found);
}

display::ListenerId Navi::addTransitionProgressListener(ProgressListener fn) {
    progressListeners_.emplace_back(++nextListenerId_, std::move(fn));
    return nextListenerId_;
}

void Navi::removeTransitionProgressListener(display::ListenerId id) {
    auto found = std::find_if(progressListeners_.begin(), progressListeners_.end(),
                              [id](const auto& e) { return e.first == id; });
    if (found != progressListeners_.end()) progressListeners_.erase(found);
}

bool Navi::currentSceneIsClass(const SceneClass& sceneClass) const {
    return current_ && sceneClass && current_->scene->sceneClass() == sceneClass;
}

// True only while a scene is loading or a transition runs, as next_ is null otherwise.
bool Navi::nextSceneIsClass(const SceneClass& sceneClass) const {
    return next_ && sceneClass && next_->scene->sceneClass() == sceneClass;
}

// No scene has been left at the start, so pevSceneClass_ is still empty then; testing the argument
// first keeps an empty class from matching it.
bool Navi::prevSceneIsClass(const SceneClass& sceneClass) const {
    return sceneClass && pevSceneClass_ == sceneClass;
}

// Listeners get the scene's UID in the event, not the scene itself.
void Navi::notify(const std::string& type, const Scene& scene, bool fromModal, bool toModal) {
    NaviEvent event(type, scene.UID(), fromModal, toModal);
    dispatchEvent(event);
}

// --- outside links, parental gate, screen shake ----------------------------------------------

void Navi::openURL(const std::string& URL, bool confirm, const std::string& confirmTitle,
                   const std::string& confirmCancelLabel, const std::string& confirmConfirmLabel) {
    outsideLinks_.openURL(URL, confirm, confirmTitle, confirmCancelLabel, confirmConfirmLabel);
}

void Navi::openURLWithParentGate(const std::string& URL, const std::string& title,
                                 const std::string& prompt) {
    outsideLinks_.openURLWithParentGate(URL, title, prompt);
}

void Navi::promptForCallbackWithParentGate(std::function<void()> cb, const std::string& title,
                                           const std::string& prompt) {
    outsideLinks_.promptForCallbackWithParentGate(std::move(cb), title, prompt);
}

void Navi::screenShake(double screenShakeDuration, double magFactor) {
    // The canvas is held weakly, so without one the call does nothing.
    if (auto canvas = rootCanvas()) screenShake_.start(*canvas, screenShakeDuration, magFactor);
}
