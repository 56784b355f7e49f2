/*
 * Turns a button's press and release into a timed hold, with a ring of dots showing how far it has
 * got. Button states choose a direction; a frame listener then moves waitTime that way and redraws
 * the ring until either end is reached. Once the ring is full, button states are ignored until
 * relock. Nothing reacts before the lock enters the stage.
 */
#include "content/sprites/HoldLock.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Frame times summed on the clock fall a hair short of the whole.
constexpr double TIME_EPSILON = 1e-9;

} // namespace

std::shared_ptr<HoldLock> HoldLock::create(std::shared_ptr<Btn> btn, Callback onHold,
                                           std::shared_ptr<Img> dotImg, Callback onMultiTap) {
    auto lock = std::make_shared<HoldLock>(std::move(btn), std::move(onHold), std::move(dotImg),
                                           std::move(onMultiTap));
    lock->placeBelowButton();
    return lock;
}

HoldLock::HoldLock(std::shared_ptr<Btn> btnIn, Callback onHold, std::shared_ptr<Img> dotIn,
                   Callback onMultiTap)
    : btn(std::move(btnIn)), onHoldCB(std::move(onHold)), dotImg(std::move(dotIn)),
      onMultiTapCB(std::move(onMultiTap)) {
    if (!btn || !dotImg) throw std::invalid_argument("HoldLock: a button and a dot image");
    setTouchable(false);
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) { takeOverButton(); });
}

// Called by create, not the constructor, as it needs a shared pointer to the lock, which exists
// only after construction. Taking the button's index pushes the button one place up.
void HoldLock::placeBelowButton() {
    setPosition(btn->x(), btn->y());
    display::Sprite* parent = btn->parent();
    if (!parent) return;
    parent->addChildAt(std::static_pointer_cast<HoldLock>(sharedPtr()),
                       parent->getChildIndex(btn.get()));
}

// Replaces any state callback the button had. The new one holds the lock weakly, since the lock
// owns the button and a strong link would close a cycle.
void HoldLock::takeOverButton() {
    if (!btn || disposed()) return;
    // The button may outlive the lock.
    tookOverButton_ = true;
    std::weak_ptr<HoldLock> weak = std::static_pointer_cast<HoldLock>(sharedPtr());
    btn->onStateChangeCallback = [weak](Btn& b) {
        if (auto self = weak.lock(); self && !self->disposed()) self->onButtonState(b);
    };
}

// A release before the first frame finds waitTime at 0 but state at +1, so both are tested; the
// next frame then restores the button's scale.
void HoldLock::onButtonState(const Btn& b) {
    if (!locked) return;
    if (b.state() == display::ButtonState::DOWN)
        onPress();
    else if (state != 0 || waitTime > 0)
        startLoop(-1);
}

void HoldLock::onPress() {
    btn->setScale(AppTheme::BTN_DOWN_SCALE);
    startLoop(+1);
    tapTimes.push_back(display::Juggler::main().elapsedTime());
    while (int(tapTimes.size()) > MULTI_TAP_COUNT)
        tapTimes.pop_front();
    if (int(tapTimes.size()) < MULTI_TAP_COUNT) return;
    // Presses at 0, 0.6 and 1.7 fail on the gap of 1.1; two more at 2.2 and 2.8 make the last
    // three pass.
    for (size_t i = 1; i < tapTimes.size(); ++i)
        if (tapTimes[i] - tapTimes[i - 1] >= MULTI_TAP_MAX_GAP - TIME_EPSILON) return;
    tapTimes.clear();
    call(onMultiTapCB);
}

void HoldLock::startLoop(int dir) {
    state = dir;
    if (frameListener_) return;
    frameListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onFrame(e.passedTime()); });
}

void HoldLock::killLoop() {
    if (frameListener_) removeEventListener(frameListener_);
    frameListener_ = 0;
    state = 0;
}

void HoldLock::onFrame(double dt) {
    if (state > 0) {
        waitTime += dt;
        if (waitTime >= UNLOCK_DUR - TIME_EPSILON) return finishWinding();
    } else if (state < 0) {
        waitTime -= dt / RESET_TIMESCALE;
        if (waitTime <= TIME_EPSILON) return finishUnwinding();
    }
    showRing(waitTime / UNLOCK_DUR);
}

void HoldLock::finishWinding() {
    waitTime = UNLOCK_DUR;
    showRing(1);
    killLoop();
    // Unlocked before the callback, so that a callback which calls relock has the last word.
    locked = false;
    tapTimes.clear();
    call(onHoldCB);
}

void HoldLock::finishUnwinding() {
    waitTime = 0;
    showRing(0);
    killLoop();
    btn->setScale(1);
}

void HoldLock::relock() {
    killLoop();
    waitTime = 0;
    clear();
    // Must return to 0 with the mesh, or showRing would append after dots that are gone.
    dotCount = 0;
    tapTimes.clear();
    locked = true;
    if (btn) btn->setScale(1);
}

// Counts along the button's edge: width 90 at factor 1 gives 31.4, so 32 dots.
int HoldLock::ringDotCount(double btnW, double f) {
    return int(std::ceil(std::numbers::pi * btnW / (DOT_SPACING * f)));
}

int HoldLock::shownDotCount(int count, double fraction) {
    return std::clamp(int(std::floor(count * fraction + TIME_EPSILON)), 0, count);
}

void HoldLock::showRing(double fraction) {
    const double f = Scaler::defaultCoordSpaceFactor, w = btn->width();
    const int n = ringDotCount(w, f), shown = shownDotCount(n, fraction);
    if (shown < dotCount) {
        // A dot is one quad, 4 vertices and 6 indices, so cutting the tail removes the latest
        // dots.
        setNumVertices(shown * 4);
        setNumIndices(shown * 6);
    }
    const double r = w / 2 + RING_GAP * f, cx = btn->x() - x(), cy = btn->y() - y();
    for (int k = dotCount; k < shown; ++k) {
        // Starts at the top and runs clockwise: of 32 dots, number 8 sits at 0 degrees, on the
        // right.
        const double a = (-90 + k * 360.0 / n) * std::numbers::pi / 180;
        dotImg->setPosition(cx + r * std::cos(a), cy + r * std::sin(a));
        addMesh(*dotImg);
    }
    dotCount = shown;
}

void HoldLock::call(const Callback& cb) {
    if (!cb) return;
    // The callback may drop the lock or replace itself while it runs.
    auto keepAlive = sharedPtr();
    Callback copy = cb;
    copy(*this);
}

void HoldLock::dispose() {
    killLoop();
    onHoldCB = nullptr;
    onMultiTapCB = nullptr;
    // A lock that never reached the stage leaves the button's callback alone.
    if (btn && tookOverButton_) btn->onStateChangeCallback = nullptr;
    btn.reset();
    dotImg.reset();
    display::MeshBatch::dispose();
}
