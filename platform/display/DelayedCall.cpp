#include "platform/display/DelayedCall.hpp"

#include <algorithm>

namespace display {

DelayedCall::DelayedCall(std::function<void()> call, double delay)
    : call_(std::move(call)), delay_(std::max(0.0, delay)) {}

void DelayedCall::advanceTime(double time) {
    if (isFinished() || time <= 0.0) return;
    if (ownerExpired()) {
        expired_ = true;
        call_ = nullptr;
        return;
    }
    current_ += time;
    if (current_ < delay_) return;
    leftover_ = current_ - delay_;
    current_ = delay_;
    complete_ = true;
    // Finished before the call, so a clock advanced from inside it does not fire it again.
    auto call = std::move(call_);
    call_ = nullptr;
    if (call) call();
}

void DelayedCall::cancel() {
    if (isFinished()) return;
    cancelled_ = true;
    call_ = nullptr;
}

} // namespace display
