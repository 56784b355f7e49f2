#pragma once

#include "platform/display/Animatable.hpp"

#include <functional>

namespace display {

// Calls a function once after a delay of clock time. Cancelling, firing or an expired owner all
// release the function at once, so nothing it captured is kept alive by the clock.
class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> call, double delay);

    void advanceTime(double time) override;
    bool isFinished() const override { return complete_ || cancelled_ || expired_; }
    double leftoverTime() const override { return leftover_; }

    void cancel();
    // True once the call has run.
    bool isComplete() const { return complete_; }
    bool isCancelled() const { return cancelled_; }
    double delay() const { return delay_; }
    double currentTime() const { return current_; }

private:
    std::function<void()> call_;
    double delay_;
    double current_ = 0.0;
    double leftover_ = 0.0;
    bool complete_ = false;
    bool cancelled_ = false;
    bool expired_ = false;
};

} // namespace display
