/*
 * Moves a strip by changing its x: the page at index i rests at zeroX_ minus i page widths. A
 * touch passes through press, move and release; the release picks a page and a tween carries the
 * strip there. The selected index changes when that tween starts, while its callback and the
 * hiding of far children wait for the end. With optimisation on, children must be added before
 * setup, which works out once where each can be seen.
 */
#include "content/sprites/PageScroll.hpp"

#include "app/core/Scaler.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <algorithm>
#include <cmath>

using display::TouchPhase;

namespace {

// A position exactly halfway between two pages counts for the lower one.
int roundHalfDown(double v) {
    // Flooring first keeps the rule below zero: 1.5 gives 1, -0.5 gives -1 and -0.4 gives 0.
    double whole = std::floor(v);
    return static_cast<int>(v - whole > 0.5 ? whole + 1 : whole);
}

} // namespace

void PageScroll::setup(double pageW, int pages, int startIndex, double minInteractiveParentY,
                       double maxInteractiveParentY, IndexCallback onSelectedIndexChange,
                       bool attemptOptimisation, std::optional<double> minInteractiveParentX,
                       std::optional<double> maxInteractiveParentX,
                       FloatingIndexCallback onFloatingIndexChange,
                       PressStateCallback onPressStateChange, DragBeginCallback onDragBegin) {
    // Wherever the strip stands now becomes the rest position of page 0; with zeroX_ 100, pages
    // 300 wide and startIndex 2, it moves to -500.
    zeroX_ = x();
    pageW_ = pageW;
    totalPages = pages;
    selectedIndex_ = startIndex;
    minInteractiveParentX_ = minInteractiveParentX.value_or(0);
    maxInteractiveParentX_ = maxInteractiveParentX.value_or(Scaler::stageW);
    minInteractiveParentY_ = minInteractiveParentY;
    maxInteractiveParentY_ = maxInteractiveParentY;
    onSelectedIndexChange_ = std::move(onSelectedIndexChange);
    onFloatingIndexChange_ = std::move(onFloatingIndexChange);
    onPressStateChange_ = std::move(onPressStateChange);
    onDragBegin_ = std::move(onDragBegin);
    attemptOptimisation_ = attemptOptimisation;

    setX(zeroX_ - startIndex * pageW_);
    reportFloatingIndex();
    if (!attemptOptimisation_) return;
    buildCulling();
    applyCulling(selectedIndex_);
}

// --- positions -----------------------------------------------------------------------------

double PageScroll::floatingIndex() const {
    return pageW_ == 0 ? 0 : (zeroX_ - x()) / pageW_;
}

int PageScroll::nearestPage() const {
    return roundHalfDown(floatingIndex());
}

// Undoes the scroll, then measures from the stage centre: with a stage of 1000, pages of 300,
// zeroX_ 0 and the strip at -300 for page 1, a finger at 850 gives 650 / 300 = 2.17, so page 2.
int PageScroll::pageUnderFinger(double parentX) const {
    if (pageW_ == 0) return -1;
    // The selected page is centred on the stage.
    int page = roundHalfDown((parentX - x() + zeroX_ - Scaler::stageW / 2) / pageW_);
    return page < 0 ? -1 : page;
}

bool PageScroll::insideInteractiveRect(double parentX, double parentY) const {
    return parentX >= minInteractiveParentX_ && parentX <= maxInteractiveParentX_ &&
           parentY >= minInteractiveParentY_ && parentY <= maxInteractiveParentY_;
}

// The callback is copied before the call, so one that disposes the strip does not destroy the
// function it is running in.
void PageScroll::reportFloatingIndex() const {
    if (auto callback = onFloatingIndexChange_) callback(floatingIndex());
}

// --- touches -------------------------------------------------------------------------------

void PageScroll::onTouch(const display::TouchEvent& event) {
    if (disposed() || event.touches().empty() || !parent()) return;
    // A callback may drop the strip's last owner.
    auto keepAlive = sharedPtr();
    const display::Touch& touch = event.touches().front();
    // Measured in the parent, because the strip's own coordinates move with the drag.
    display::Point at = touch.getLocation(*parent());
    switch (touch.phase) {
    case TouchPhase::Began:
        press(at.x, at.y);
        break;
    case TouchPhase::Moved:
        if (inDrag_) move(at.x);
        break;
    case TouchPhase::Ended:
        if (inDrag_) release(at.x);
        break;
    case TouchPhase::Hover:
        break;
    }
}

void PageScroll::press(double parentX, double parentY) {
    // A press outside is not followed, even if an earlier one lost its release.
    inDrag_ = false;
    if (!insideInteractiveRect(parentX, parentY)) return;
    startingSelIndex_ = selectedIndex_;
    dragDetected_ = false;
    inDrag_ = true;
    dragStartX_ = x();
    dragStartTouchX_ = parentX;
    // A running settle goes on: stopping it could leave the strip between pages when the
    // release selects nothing.
    if (auto callback = onPressStateChange_)
        callback(pageUnderFinger(parentX), TouchPhase::Began, false);
}

// The position comes from the finger's whole travel since the press, not from single steps. Past
// an end only 0.3 of the overshoot counts: with zeroX_ and the start at 0 and the strip already at
// 10, a finger 60 to the right gives 18.
void PageScroll::move(double parentX) {
    double s = dragStartX_;
    double d = parentX - dragStartTouchX_;
    double lastRest = zeroX_ - pageW_ * (totalPages - 1);
    // Where the strip stands before this move picks the rule, so the first step past an end
    // is followed fully.
    if (x() > zeroX_)
        setX(zeroX_ + RUBBER_BAND_FACTOR * (s + d - zeroX_));
    else if (x() < lastRest)
        setX(lastRest + RUBBER_BAND_FACTOR * (s + d - lastRest));
    else
        setX(s + d);
    reportFloatingIndex();
    // Tested on the strip's travel, not the finger's, so a pull against an end can take longer to
    // count as a drag. The flag holds until the next press, so onDragBegin_ runs at most once per
    // press.
    if (dragDetected_ || std::abs(x() - s) <= DRAG_DIST_THRESHOLD * Scaler::defaultCoordSpaceFactor)
        return;
    dragDetected_ = true;
    if (auto callback = onDragBegin_) callback();
}

void PageScroll::release(double parentX) {
    inDrag_ = false;
    int under = pageUnderFinger(parentX);
    bool detected = dragDetected_;
    // Settling starts before the callback, so a handler that calls setSelectedIndex itself
    // replaces this target with its own.
    if (auto target = settleTarget(parentX)) setSelectedIndex(*target);
    if (auto callback = onPressStateChange_) callback(under, TouchPhase::Ended, detected);
}

// In drag-direction mode a short drag still turns one page: from page 2, pulled left by a quarter
// page, the nearest is still 2 but the target is 3. Targets may lie outside the pages;
// setSelectedIndex clamps them.
std::optional<int> PageScroll::settleTarget(double parentX) const {
    int nearest = nearestPage();
    if (!settleInDragDirMode || nearest != startingSelIndex_) return nearest;
    if (!dragDetected_) return std::nullopt;
    return parentX < dragStartTouchX_ ? startingSelIndex_ + 1 : startingSelIndex_ - 1;
}

// --- settling ------------------------------------------------------------------------------

void PageScroll::setSelectedIndex(int index) {
    int old = selectedIndex_;
    selectedIndex_ = std::clamp(index, 0, std::max(0, totalPages - 1));
    // Nothing may vanish on the way across several pages.
    if (attemptOptimisation_ && std::abs(selectedIndex_ - old) > 1)
        revealPages(std::min(old, selectedIndex_), std::max(old, selectedIndex_));
    animateToSelected();
}

void PageScroll::animateToSelected() {
    stopSettle();
    auto tween =
        std::make_shared<display::Tween>(this, SETTLE_TIME, display::Transitions::EASE_IN_OUT);
    // The lifetime keeps the steps from reaching a strip that is gone.
    if (auto self = sharedPtr()) tween->setLifetime(self);
    tween->animate([this] { return x(); }, [this](double v) { setX(v); },
                   zeroX_ - selectedIndex_ * pageW_);
    tween->onUpdate([this] { reportFloatingIndex(); });
    tween->onComplete([this] { onSettled(); });
    settleTween_ = tween;
    display::Juggler::main().add(tween);
}

void PageScroll::onSettled() {
    auto keepAlive = sharedPtr();
    // Emptied first, so a callback that selects another page starts afresh; the local pointer
    // keeps the finished tween alive until the return.
    auto finished = std::move(settleTween_);
    settleTween_.reset();
    if (attemptOptimisation_) applyCulling(selectedIndex_);
    if (auto callback = onSelectedIndexChange_) callback(selectedIndex_);
}

void PageScroll::stopSettle() {
    if (!settleTween_) return;
    display::Juggler::main().remove(settleTween_);
    settleTween_.reset();
}

void PageScroll::dispose() {
    stopSettle();
    onSelectedIndexChange_ = nullptr;
    onFloatingIndexChange_ = nullptr;
    onPressStateChange_ = nullptr;
    onDragBegin_ = nullptr;
    inDrag_ = false;
    culling_.clear();
    display::Sprite::dispose();
}

// --- culling -------------------------------------------------------------------------------

void PageScroll::buildCulling() {
    culling_.clear();
    for (const auto& child : children()) {
        display::Rectangle b = child->bounds();
        Visibility v{child};
        for (int page = 0; page < totalPages; ++page) {
            double shift = zeroX_ - page * pageW_;
            if (b.left() + shift >= Scaler::stageW || b.right() + shift <= 0) continue;
            if (v.first > v.last) v.first = page;
            v.last = page;
        }
        culling_[child.get()] = v;
    }
}

const PageScroll::Visibility* PageScroll::visibilityOf(const display::DisplayObject* child) const {
    auto it = culling_.find(child);
    if (it == culling_.end() || it->second.child.lock().get() != child) return nullptr;
    return &it->second;
}

// The neighbours are shown too, so that a drag finds them there. An empty run, with last at -1,
// never reaches lo and stays hidden.
void PageScroll::applyCulling(int page) {
    int lo = std::max(0, page - 1);
    int hi = std::min(totalPages - 1, page + 1);
    // Children added after set-up are seen from no page.
    for (const auto& child : children()) {
        const Visibility* v = visibilityOf(child.get());
        child->setVisible(v && v->first <= hi && v->last >= lo);
    }
}

// Only shows children; hiding waits for applyCulling at the end of the settle.
void PageScroll::revealPages(int from, int to) {
    for (const auto& child : children()) {
        const Visibility* v = visibilityOf(child.get());
        if (v && v->first <= to && v->last >= from) child->setVisible(true);
    }
}
