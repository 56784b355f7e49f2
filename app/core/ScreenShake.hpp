#pragma once
#include "platform/display/EventDispatcher.hpp"

#include <memory>

class RandomSource;
namespace display {
class DisplayObject;
}

// Shakes a display object (the root canvas, which carries every layer) by fresh random
// offsets every frame for a while, then puts it back at (0, 0).
class ScreenShake {
public:
    // Full width of the offset range, in art points.
    static constexpr double SCREEN_SHAKE_MAG = 10 * 0.5;

    explicit ScreenShake(RandomSource& random);
    ScreenShake();
    ~ScreenShake();
    ScreenShake(const ScreenShake&) = delete;
    ScreenShake& operator=(const ScreenShake&) = delete;

    // Starts a shake; one running is restarted with the new duration.
    void start(display::DisplayObject& canvas, double screenShakeDuration = 0.25,
               double magFactor = 1);
    bool running() const { return listener_ != 0; }
    double screenShakeDuration() const { return duration_; }
    // Seconds since the running shake started.
    double screenShakeTimer() const { return timer_; }

private:
    void onFrame(double passedTime);
    void stopListening();

    RandomSource& random_;
    std::weak_ptr<display::DisplayObject> canvas_;
    display::ListenerId listener_ = 0;
    double duration_ = 0;
    double timer_ = 0;
    double magFactor_ = 1;
};
