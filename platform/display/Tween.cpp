/*
 * Moves numeric properties along an easing curve, one cycle at a time. advanceTime feeds elapsed
 * time to step until none is left: begin reads the start values once, apply writes the eased
 * values, and finishCycle rewinds for a repeat or completes. A negative current time means that a
 * delay is still running. Callbacks may end the owner's life, so that is checked again after they
 * run, and completion or expiry drops the captured functions.
 */
#include "platform/display/Tween.hpp"

#include <algorithm>

namespace display {

namespace {

// Marks a tween busy for the length of a step; a clock advanced from one of its callbacks
// then leaves it alone instead of re-entering it.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Runs on an exception too, so a throwing callback does not leave the tween locked.
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

} // namespace

// An unknown transition name throws here. The curve is copied, so re-registering its name later
// does not alter this tween; a negative time counts as 0.
Tween::Tween(const void* target, double time, std::string_view transition)
    : easing_(Transitions::get(transition)), transitionName_(transition),
      totalTime_(std::max(0.0, time)) {
    setTarget(target);
}

Tween& Tween::animate(Getter get, Setter set, double endValue) {
    // The 0.0 is overwritten in begin, so changes made to the property during the delay count.
    properties_.push_back(Property{std::move(get), std::move(set), 0.0, endValue});
    return *this;
}

Tween& Tween::animate(double* field, double endValue) {
    return animate([field] { return *field; }, [field](double v) { *field = v; }, endValue);
}

Tween& Tween::setDelay(double delay) {
    const double newDelay = std::max(0.0, delay);
    // Shifting by the difference keeps the time already waited: at -1.5 of a delay of 2, a new
    // delay of 3 gives -2.5.
    currentTime_ += delay_ - newDelay;
    delay_ = newDelay;
    return *this;
}

Tween& Tween::setRepeatCount(int count) {
    repeatCount_ = std::max(0, count);
    return *this;
}

Tween& Tween::setRepeatDelay(double delay) {
    repeatDelay_ = std::max(0.0, delay);
    return *this;
}

Tween& Tween::setTransition(std::string_view name) {
    easing_ = Transitions::get(name);
    transitionName_ = name;
    return *this;
}

Tween& Tween::setTransitionFunc(Transitions::Easing easing) {
    easing_ = std::move(easing);
    transitionName_ = "custom";
    return *this;
}

Tween& Tween::onStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> callback) {
    // Wrapping an empty callback would yield a non-empty function that throws when called.
    if (!callback) return onUpdate(std::function<void(double)>{});
    return onUpdate([callback = std::move(callback)](double) { callback(); });
}

Tween& Tween::onUpdate(std::function<void(double)> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

void Tween::advanceTime(double time) {
    if (isFinished() || busy_ || time <= 0.0) return;
    BusyScope busy(busy_);
    double remaining = time;
    while (remaining > 0.0 && !isFinished())
        remaining = step(remaining);
}

// One step within the current cycle; answers the time left over for the next cycle.
double Tween::step(double time) {
    if (ownerExpired()) {
        expire();
        return 0.0;
    }
    // Computed before currentTime_ changes: at 0.8 of 1.0, a step of 0.5 stops at 1.0 and carries
    // 0.3.
    const double carry = std::max(0.0, currentTime_ + time - totalTime_);
    currentTime_ = std::min(currentTime_ + time, totalTime_);
    if (currentTime_ < 0.0) return 0.0;
    if (!started_) begin();
    // onStart may have released the owner, in which case begin has already expired the tween.
    if (isFinished()) return 0.0;
    apply();
    if (currentTime_ < totalTime_) return 0.0;
    return finishCycle(carry) ? carry : 0.0;
}

void Tween::begin() {
    // Not cleared on a repeat, so each cycle reuses the first start values and onStart fires once.
    started_ = true;
    for (auto& property : properties_)
        property.start = property.get();
    if (onStart_) onStart_();
    if (ownerExpired()) expire();
}

void Tween::apply() {
    // A tween of no length goes straight to its end instead of dividing by zero.
    const double ratio = totalTime_ > 0.0 ? currentTime_ / totalTime_ : 1.0;
    progress_ = easing_(ratio);
    for (auto& property : properties_) {
        // At exactly 1 the end value itself is written, since the interpolation could miss it by a
        // rounding error.
        const double value = progress_ == 1.0
                                 ? property.end
                                 : property.start + (property.end - property.start) * progress_;
        property.set(value);
    }
    if (onUpdate_) onUpdate_(progress_);
}

// Answers whether another cycle follows; otherwise completes the tween.
bool Tween::finishCycle(double carry) {
    if (ownerExpired()) {
        expire();
        return false;
    }
    const bool endless = repeatCount_ == 0;
    if (endless || repeatCount_ > 1) {
        // The count falls with each cycle: 3 becomes 2, then 1, and the cycle that runs at 1
        // completes the tween.
        if (!endless) --repeatCount_;
        // The pause between cycles reuses the negative time of a delay, and carried time is spent
        // on it first.
        currentTime_ = -repeatDelay_;
        // A cycle of no length would spin for ever within one step.
        return totalTime_ + repeatDelay_ > 0.0;
    }
    complete_ = true;
    leftover_ = carry;
    // Moved out first because releaseCallbacks would clear it. The callback runs last and finds
    // the tween complete, with its leftover time set.
    auto done = std::move(onComplete_);
    releaseCallbacks();
    if (done) done();
    return false;
}

void Tween::expire() {
    expired_ = true;
    releaseCallbacks();
}

// Drops everything the callbacks and properties captured once they can no longer run.
void Tween::releaseCallbacks() {
    // Captured shared pointers could otherwise keep objects alive, even the tween itself, for as
    // long as it exists.
    properties_.clear();
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
}

} // namespace display
