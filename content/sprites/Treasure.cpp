/*
 * Runs the chest as a chain of short tweens, each starting the next when it completes. A drag
 * released near the lock, or the end of autoMoveKey, leads to unlock, two key turns, the lid and
 * spewItems; goRelock goes back through lid and turns to relockReturn. The key's glides and turns
 * and the lid share the slot dragTw, hints use hintTw and the rolling chest autoTw, so stopping a
 * slot breaks off its chain. From unlock until relockReturn, chestUnlocked shuts out touches and
 * resets. The constructor only places the images; resumeActions starts hints and touches.
 */
#include "content/sprites/Treasure.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using display::DisplayObject;
using display::Transitions;

// The key is a flat image, so a turn is suggested by squashing its height to a tenth and
// stretching it back, each half taking KEY_TURN_HALF_DUR.
constexpr double KEY_TURN_SCALE_Y = 0.1;
constexpr double KEY_TURN_HALF_DUR = 0.15;
constexpr double KEY_RETURN_DUR = 0.4;
constexpr double LID_DUR = 0.4;
constexpr double LID_SKEW_DEG = 20;
constexpr double WIGGLE_DUR = 0.1;
constexpr double WIGGLE_DEG = 4;
constexpr int WIGGLES = 5;
constexpr double SHINE_IN_DUR = 0.2;
constexpr double SHINE_OUT_DUR = 0.8;
constexpr double ROLL_IN_DUR = 1.1;
constexpr double ROLL_OUT_DUR = 0.8;
constexpr double AUTO_KEY_WAIT = 1;
constexpr double AUTO_KEY_DUR = 1;

double rad(double degrees) {
    return degrees * std::numbers::pi / 180;
}

display::Juggler& frameClock() {
    return display::Juggler::main();
}

// Tween callbacks here capture a bare this, so a tween has to come off the juggler and not merely
// lose its pointer. An empty slot is accepted, so callers need not check first.
template <class Slot> void stopSlot(Slot& slot) {
    if (slot) frameClock().remove(slot);
    slot.reset();
}

void moveTo(display::Tween& tw, const std::shared_ptr<Img>& img, double x) {
    tw.animate(img, &DisplayObject::x, &DisplayObject::setX, x);
}

} // namespace

// hostAlive_ tells later whether p_ may still be used, as the host can go first. layOut needs the
// images, so they are looked up before it, and find throws on a missing one before any tween or
// listener exists.
Treasure::Treasure(display::Sprite& host, Callback onUnlockedCB, bool inputEnabled,
                   Callback onRelockCB, bool attainMode)
    : p_(&host), hostAlive_(host.sharedPtr()), onUnlockedCB_(std::move(onUnlockedCB)),
      inputEnabled_(inputEnabled), onRelockCB_(std::move(onRelockCB)), attainMode_(attainMode) {
    chestShadow = find("home-chest-shadow-ui");
    chestLower = find("home-chest-lower-ui");
    chestUpper = find("home-chest-upper-ui");
    lidClosed = find("home-chest-lid-closed-ui");
    lidOpen = find("home-chest-lid-open-ui");
    chestShine = find("home-chest-shine-ui");
    keyShadow = find("home-key-shadow-ui");
    key = find("home-key-ui");
    keyShine = find("home-key-shine-ui");
    layOut();
    stack();
}

Treasure::~Treasure() {
    dispose();
}

std::shared_ptr<Img> Treasure::find(const char* name) const {
    auto img = p_->getChildByName<Img>(name);
    if (!img) throw std::runtime_error(std::string("Treasure needs the image \"") + name + "\"");
    return img;
}

// Only the two shadows are placed against the stage edges; the other parts are placed relative to
// them. The natural positions are read last, once the images are in place, because drags, resets
// and rolls are measured from them.
void Treasure::layOut() {
    const double f = Scaler::defaultCoordSpaceFactor, gap = AppTheme::BTN_GAP * f;
    const double W = Scaler::stageW, H = Scaler::stageH;
    chestShadow->setPosition(MathsUtils::round(chestShadow->width() / 2 + gap),
                             MathsUtils::round(H - chestShadow->height() / 2 - gap));
    for (const auto& img : {lidClosed, lidOpen, chestUpper, chestLower, chestShine})
        DispoHelper::positionRelative(*img, *chestShadow, true, true, true, false);
    chestShine->setVisible(false);
    lidOpen->setVisible(false);
    keyShadow->setPosition(MathsUtils::round(W - keyShadow->width() / 2 - gap), chestShadow->y());
    for (const auto& img : {key, keyShine})
        DispoHelper::positionRelative(*img, *keyShadow, true, true, true, false);
    keyShine->setVisible(false);
    chestUpperNaturalX = chestUpper->x();
    keyNaturalPos = {key->x(), key->y()};
    // The lock sits half a width to the right of chestUpper's x: at x 120 and width 200 the key's
    // target is 220.
    keyChestTargetX = MathsUtils::round(chestUpper->x() + chestUpper->width() / 2);
}

// Each image is sent to the top in turn, so the order of this list is the drawing order.
void Treasure::stack() {
    // The key in the lock is drawn behind the chest's upper part; the shine over everything.
    for (const auto& img : {key, chestUpper, chestShine})
        p_->setChildIndex(img.get(), p_->numChildren() - 1);
}

double Treasure::lockDist() const {
    return LOCK_DIST * Scaler::defaultCoordSpaceFactor;
}

// Follows the key's present width, so it changes with the key's scale: a width of 100 gives a
// radius of 55.
double Treasure::grabRadius() const {
    return GRAB_RADIUS_FACTOR * key->width();
}

// --- the host's touches --------------------------------------------------------------------

void Treasure::startListening() {
    // Both resumeActions and relockReturn come here; a second listener would handle each touch
    // twice.
    if (touchListener_ || hostAlive_.expired()) return;
    touchListener_ = p_->on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                                 [this](display::TouchEvent& e) { onTouch(e); });
}

void Treasure::stopListening() {
    if (touchListener_ && !hostAlive_.expired()) p_->removeEventListener(touchListener_);
    touchListener_ = 0;
}

// Reads just the first touch, in the host's coordinates, which are also those of the key's x and
// y. Moves and releases count only after press has accepted a grab.
void Treasure::onTouch(display::TouchEvent& event) {
    if (event.touches().empty() || chestUnlocked) return;
    const auto& touch = event.touches().front();
    const auto at = touch.getLocation(*p_);
    switch (touch.phase) {
    case display::TouchPhase::Began:
        press({at.x, at.y});
        break;
    case display::TouchPhase::Moved:
        if (inDrag) drag({at.x, at.y});
        break;
    case display::TouchPhase::Ended:
        if (inDrag) release();
        break;
    case display::TouchPhase::Hover:
        break;
    }
}

void Treasure::press(const Point& at) {
    if (std::hypot(at.x - key->x(), at.y - key->y()) >= grabRadius()) return;
    inDrag = true;
    // The first grab ends the hints: goHintLoop stays idle while the flag is false, and no method
    // here sets it again. stopHint also straightens a key caught in mid-wiggle.
    if (hintLoopEnabled) {
        hintLoopEnabled = false;
        stopHint();
    }
    // A key still sliding home is caught where it is.
    stopDrag();
    // Keeps the key from jumping to the finger: with the key at 700 and the touch at 710 the
    // offset is -10, so a finger at 500 puts the key at 490.
    dragOffset = {key->x() - at.x, key->y() - at.y};
    key->setY(MathsUtils::round(keyNaturalPos.y + KEY_DRAG_SHIFT_Y * Scaler::uiCoordSpaceFactor));
    keyShadow->setScale(0.9);
}

// Only x follows the finger; y stays at the height press gave it. The clamp holds the key between
// lock and home, and std::clamp requires that the lock is not to the right of home.
void Treasure::drag(const Point& at) {
    const double x = std::clamp(at.x + dragOffset.x, keyChestTargetX, keyNaturalPos.x);
    key->setX(x);
    keyShadow->setX(x);
    applyScaleRule();
}

void Treasure::release() {
    inDrag = false;
    // With a coordinate factor of 2 the lock distance is 40, so a key let go 40 away still unlocks
    // and one 41 away slides home.
    if (std::abs(key->x() - keyChestTargetX) > lockDist())
        returnKey();
    else
        unlock();
}

// The key keeps full size until the last tenth of the way, then shrinks to MIN_KEY_SCALE. With a
// span of 500, a key 30 from the lock has r 0.06 and scale 0.6, its shadow 0.54; from 20 inwards
// the scale stays 0.4. A zero span counts as being at the lock.
void Treasure::applyScaleRule() {
    const double span = keyNaturalPos.x - keyChestTargetX;
    const double r = span == 0 ? 0 : std::clamp((key->x() - keyChestTargetX) / span, 0.0, 1.0);
    const double s = std::clamp(10 * r, MIN_KEY_SCALE, 1.0);
    key->setScale(s);
    keyShadow->setScale(0.9 * s);
}

// The lid swings come through here too, although the tween is made on the key. One slot for them
// all means that a new step replaces the running one.
std::shared_ptr<display::Tween> Treasure::keyTween(double time, const char* easing) {
    stopDrag();
    dragTw = frameClock().tween(key, time, easing);
    return dragTw;
}

// The key drops to its resting height at once and only x and scale glide. The shadow has no tween
// of its own and copies the key on each update. Touches stay on, so press can catch the key on its
// way.
void Treasure::returnKey() {
    key->setY(keyNaturalPos.y);
    auto tw = keyTween(KEY_RETURN_DUR, Transitions::EASE_IN_OUT);
    moveTo(*tw, key, keyNaturalPos.x);
    tw->animate(key, &DisplayObject::scaleX, &DisplayObject::setScaleX, 1)
        .animate(key, &DisplayObject::scaleY, &DisplayObject::setScaleY, 1)
        .onUpdate([this] {
            keyShadow->setX(key->x());
            keyShadow->setScale(key->scaleX());
        });
}

// --- opening -------------------------------------------------------------------------------

void Treasure::unlock() {
    stopDrag();
    stopListening();
    key->setX(keyChestTargetX);
    keyShadow->setX(keyChestTargetX);
    chestUnlocked = true;
    // keyTurn counts up before anything else, so -1 makes the first turn number 0.
    keyTurnC = -1;
    AudioMan::ref().playSFX("treasure-key-spin");
    keyTurn(false);
}

// One call is one turn, a squash and a stretch of 0.15 s each. Turn 0 calls this again for turn 1,
// which goes on to openLid or relockReturn, so both turns take 0.6 s. The caller must have set
// keyTurnC to -1, or the second turn and the shadow's fade are skipped.
void Treasure::keyTurn(bool relocking) {
    ++keyTurnC;
    const bool first = keyTurnC == 0;
    auto tw = keyTween(KEY_TURN_HALF_DUR, Transitions::EASE_IN);
    tw->animate(key, &DisplayObject::scaleY, &DisplayObject::setScaleY, KEY_TURN_SCALE_Y);
    // Opening left the shadow hidden. Its alpha goes to 0 before it is shown, so the fade-in
    // starts from nothing.
    if (first && relocking) {
        keyShadow->setAlpha(0);
        keyShadow->setVisible(true);
    }
    if (first) // the shadow fades in step with the squash: out when opening, in when closing
        tw->onUpdate([this, relocking](double g) { keyShadow->setAlpha(relocking ? g : 1 - g); });
    tw->onComplete([this, relocking] {
        if (!relocking) keyShadow->setVisible(false);
        // Halfway through the second turn: the creak starts 0.45 s after the turning began and
        // 0.15 s before the lid moves.
        if (!relocking && keyTurnC == 1) AudioMan::ref().playSFX("treasure-lid-creak");
        auto back = keyTween(KEY_TURN_HALF_DUR, Transitions::EASE_OUT);
        // Stretches back to the size applyScaleRule gives a key at the lock, not to 1.
        back->animate(key, &DisplayObject::scaleY, &DisplayObject::setScaleY, MIN_KEY_SCALE);
        back->onComplete([this, relocking] {
            if (keyTurnC == 0)
                keyTurn(relocking);
            else if (relocking)
                relockReturn();
            else
                openLid();
        });
    });
}

void Treasure::openLid() {
    lidOpen->setVisible(true);
    lidClosed->setVisible(false);
    // Swung about its bottom edge; the image stays where it is.
    lidOpen->setSkewX(0);
    // The unscaled height, measured with no skew. Moving the pivot to the bottom would shift the
    // image, so y moves by the same amount: height 100, pivot 50 and scale 1 add 50 to y. On a
    // later opening the pivot is already there and the shift is 0.
    const double fullH = lidOpen->height() / lidOpen->scaleY();
    lidOpen->setY(lidOpen->y() + (fullH - lidOpen->pivotY()) * lidOpen->scaleY());
    lidOpen->setPivotY(fullH);
    lidOpen->setSkewX(rad(LID_SKEW_DEG));
    auto tw = keyTween(LID_DUR, Transitions::EASE_OUT_BACK);
    tw->animate(lidOpen, &DisplayObject::skewX, &DisplayObject::setSkewX, 0);
    tw->onComplete([this] {
        lidOpen->setSkewX(0);
        spewItems();
    });
    AudioMan::ref().playSFX("treasure-swoosh", nullptr, 0.3, 0.2);
}

void Treasure::spewItems() {
    if (!attainMode_) AudioMan::ref().playSFX("tada", nullptr, 0.5, 0.5);
    // Calls a copy, because the owner may call dispose from inside the callback, which clears
    // onUnlockedCB_ while it would still be running.
    if (auto cb = onUnlockedCB_) cb();
}

// --- closing -------------------------------------------------------------------------------

void Treasure::goRelock() {
    // Expects a chest that openLid has opened: the lid leans about its bottom edge only because
    // openLid moved the pivot there. The counter is set back here for the keyTurn that closeLid
    // starts.
    stopDrag();
    keyTurnC = -1;
    AudioMan::ref().playSFX("treasure-lid-creak");
    lidOpen->setVisible(true);
    lidOpen->setSkewX(0);
    lidClosed->setVisible(false);
    auto tw = keyTween(LID_DUR, Transitions::EASE_IN_BACK);
    tw->animate(lidOpen, &DisplayObject::skewX, &DisplayObject::setSkewX, rad(LID_SKEW_DEG));
    tw->onComplete([this] { closeLid(); });
    AudioMan::ref().playSFX("treasure-swoosh-rev", nullptr, 0.3);
}

void Treasure::closeLid() {
    AudioMan::ref().playSFX("treasure-lid-close");
    AudioMan::ref().playSFX("treasure-key-spin");
    lidOpen->setVisible(false);
    lidClosed->setVisible(true);
    keyTurn(true);
}

void Treasure::relockReturn() {
    // Cleared before listening starts again, since onTouch ignores everything while it is set.
    // Unlike returnKey, this also glides y, as the key is still at its raised height in the lock.
    chestUnlocked = false;
    auto tw = keyTween(KEY_RETURN_DUR, Transitions::EASE_IN_OUT);
    moveTo(*tw, key, keyNaturalPos.x);
    tw->animate(key, &DisplayObject::y, &DisplayObject::setY, keyNaturalPos.y)
        .animate(key, &DisplayObject::scaleX, &DisplayObject::setScaleX, 1)
        .animate(key, &DisplayObject::scaleY, &DisplayObject::setScaleY, 1)
        .onUpdate([this] {
            keyShadow->setX(key->x());
            keyShadow->setScale(key->scaleX());
        })
        .onComplete([this] {
            if (auto cb = onRelockCB_) cb();
        });
    if (inputEnabled_) startListening();
}

// --- hints ---------------------------------------------------------------------------------

void Treasure::goHintLoop() {
    // Any pending hint is dropped first, so calling this again restarts the wait instead of
    // running two cycles. A full cycle lasts 7.5 s: 5 s of waiting, 0.5 s of wiggling and 1 s for
    // each of the two shines.
    stopSlot(hintTw);
    if (!hintLoopEnabled) return;
    keyRotC = 0;
    hintTw = frameClock().delayedCall([this] { hintWiggle(); }, HINT_LOOP_DELAY, key);
}

// keyRotC runs from 1 to 5 and gives -4, 4, -4, 4 and 0 degrees, so the last step leaves the key
// straight. goHintLoop must have set it to 0 first.
void Treasure::hintWiggle() {
    ++keyRotC;
    const double deg = keyRotC == WIGGLES ? 0 : (keyRotC % 2 ? -WIGGLE_DEG : WIGGLE_DEG);
    stopSlot(hintTw);
    auto tw = frameClock().tween(key, WIGGLE_DUR, Transitions::EASE_IN_OUT);
    tw->animate(key, &DisplayObject::rotation, &DisplayObject::setRotation, rad(deg));
    tw->onComplete([this] {
        if (keyRotC < WIGGLES)
            hintWiggle();
        else
            hintShine(keyShine, [this] { hintShine(chestShine, [this] { goHintLoop(); }); });
    });
    hintTw = tw;
}

// Grows the shine while turning it from -10 degrees to 0, then shrinks it while turning on to 10,
// and calls then once it is hidden. Scale and angle are set at the start, so a shine broken off
// earlier begins afresh.
void Treasure::hintShine(const std::shared_ptr<Img>& shine, Callback then) {
    shine->setVisible(true);
    shine->setScale(0);
    shine->setRotation(rad(-HINT_SHINE_ROT_STEP));
    stopSlot(hintTw);
    auto grow = frameClock().tween(shine, SHINE_IN_DUR, Transitions::EASE_OUT);
    grow->animate(shine, &DisplayObject::scaleX, &DisplayObject::setScaleX, 1)
        .animate(shine, &DisplayObject::scaleY, &DisplayObject::setScaleY, 1)
        .animate(shine, &DisplayObject::rotation, &DisplayObject::setRotation, 0);
    grow->onComplete([this, shine, then] {
        auto shrink = frameClock().tween(shine, SHINE_OUT_DUR, Transitions::EASE_OUT);
        shrink->animate(shine, &DisplayObject::scaleX, &DisplayObject::setScaleX, 0)
            .animate(shine, &DisplayObject::scaleY, &DisplayObject::setScaleY, 0)
            .animate(shine, &DisplayObject::rotation, &DisplayObject::setRotation,
                     rad(HINT_SHINE_ROT_STEP));
        shrink->onComplete([shine, then] {
            shine->setVisible(false);
            then();
        });
        // The slot must follow the running half, or stopHint would miss the shrinking one.
        hintTw = shrink;
    });
    hintTw = grow;
}

void Treasure::stopHint() {
    stopSlot(hintTw);
    key->setRotation(0);
    for (const auto& shine : {keyShine, chestShine}) {
        shine->setVisible(false);
        shine->setRotation(0);
    }
}

// --- actions -------------------------------------------------------------------------------

void Treasure::resumeActions() {
    // An empty key means the chest has been disposed. goHintLoop checks for itself whether hints
    // are still wanted.
    if (chestUnlocked || !key) return;
    goHintLoop();
    if (inputEnabled_) startListening();
}

// Does nothing once unlock has begun, so an opening under way is not broken off and an open chest
// keeps its key in the lock.
void Treasure::cancelActionsAndReset() {
    if (chestUnlocked || !key) return;
    stopHint();
    stopDrag();
    stopListening();
    // A grab cut short by the scene leaving does not leave the key lifted or shrunk.
    inDrag = false;
    key->setPosition(keyNaturalPos.x, keyNaturalPos.y);
    key->setScale(1);
    keyShadow->setX(keyNaturalPos.x);
    keyShadow->setScale(1);
}

void Treasure::stopDrag() {
    stopSlot(dragTw);
}

void Treasure::stopAuto() {
    stopSlot(autoTw);
}

// --- award mode ----------------------------------------------------------------------------

void Treasure::updateUnlockedChestOnChestUpperMoved() {
    for (const auto& img : {chestShadow, lidOpen, chestLower})
        DispoHelper::positionRelative(*img, *chestUpper, true, false, true, true);
    // Keeps the key at its fixed distance from the chest. With chestUpper's natural x 200 and the
    // lock at 300, a chest at -50 has its key at 50.
    key->setX(chestUpper->x() + (keyChestTargetX - chestUpperNaturalX));
}

void Treasure::updateLockedAutoChestOnChestUpperMoved() {
    for (const auto& img : {chestShadow, lidClosed, chestLower})
        DispoHelper::positionRelative(*img, *chestUpper, true, false, true, true);
    // The key mirrors the chest: as far as the chest is left of its natural place, the key is
    // right of its own. A chest moved from 200 to -150 puts the key 350 beyond home, so both leave
    // at opposite sides.
    key->setX(keyNaturalPos.x + (chestUpperNaturalX - chestUpper->x()));
}

void Treasure::autoHideOffStage(bool animate, Callback onAutoHideCB) {
    stopAuto();
    const double hideX = CHEST_UPPER_HIDE_X * Scaler::defaultCoordSpaceFactor;
    if (!animate) {
        chestUpper->setX(hideX);
        updateLockedAutoChestOnChestUpperMoved();
        if (onAutoHideCB) onAutoHideCB();
        return;
    }
    autoTw = frameClock().tween(chestUpper, ROLL_OUT_DUR, Transitions::EASE_OUT);
    moveTo(*autoTw, chestUpper, hideX);
    autoTw->onUpdate([this] { updateLockedAutoChestOnChestUpperMoved(); })
        .onComplete([cb = std::move(onAutoHideCB)] {
            if (cb) cb();
        });
}

// Rolls from wherever chestUpper stands, so it should have been hidden first. After the delay,
// rolling takes 1.1 s, the key waits 1 s and moves for 1 s, and the turns and lid add another
// second: spewItems comes after about 4.1 s.
void Treasure::autoBringOnStage(double delay) {
    stopAuto();
    autoTw = frameClock().tween(chestUpper, ROLL_IN_DUR, Transitions::EASE_OUT);
    moveTo(*autoTw, chestUpper, chestUpperNaturalX);
    autoTw->setDelay(delay)
        .onUpdate([this] { updateLockedAutoChestOnChestUpperMoved(); })
        .onComplete([this] { autoMoveKey(); });
}

void Treasure::autoMoveKey() {
    // Sets the exact resting places, from which the key's own move starts. The key then shrinks by
    // the same rule as in a drag.
    chestUpper->setX(chestUpperNaturalX);
    updateLockedAutoChestOnChestUpperMoved();
    key->setX(keyNaturalPos.x);
    stopAuto();
    autoTw = frameClock().tween(key, AUTO_KEY_DUR, Transitions::EASE_OUT);
    moveTo(*autoTw, key, keyChestTargetX);
    autoTw
        ->animate(
            key, &DisplayObject::y, &DisplayObject::setY,
            MathsUtils::round(keyNaturalPos.y + KEY_DRAG_SHIFT_Y * Scaler::uiCoordSpaceFactor))
        .setDelay(AUTO_KEY_WAIT)
        .onUpdate([this] { applyScaleRule(); })
        .onComplete([this] { unlock(); });
}

// The tweens and the touch listener call back into this object, so they go before the images they
// use. A second run finds empty slots, which lets the destructor follow an explicit dispose.
void Treasure::dispose() {
    stopSlot(dragTw);
    stopSlot(hintTw);
    stopSlot(autoTw);
    onUnlockedCB_ = nullptr;
    onRelockCB_ = nullptr;
    stopListening();
    for (auto* img : {&chestShadow, &chestLower, &chestUpper, &lidClosed, &lidOpen, &chestShine,
                      &keyShadow, &key, &keyShine})
        img->reset();
}
