/*
 * Jitters a canvas from its own enter-frame event until the duration has passed, then puts it at
 * the origin and detaches. The canvas is held weakly, so a shake does not keep it alive.
 */
#include "app/core/ScreenShake.hpp"

#include "app/core/Scaler.hpp"
#include "app/utils/RandomSource.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/EnterFrameEvent.hpp"

ScreenShake::ScreenShake(RandomSource& random) : random_(random) {}

ScreenShake::ScreenShake() : ScreenShake(RandomSource::shared()) {}

ScreenShake::~ScreenShake() {
    // The handler captures this object, so it must not outlive it.
    stopListening();
}

void ScreenShake::start(display::DisplayObject& canvas, double screenShakeDuration,
                        double magFactor) {
    duration_ = screenShakeDuration;
    timer_ = 0;
    magFactor_ = magFactor;
    // Never two handlers: a shake during a shake starts over.
    stopListening();
    // Replaced only after the old handler is off, since stopListening finds the old canvas through
    // this pointer.
    canvas_ = canvas.sharedPtr();
    listener_ = canvas.on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onFrame(e.passedTime()); });
}

void ScreenShake::onFrame(double passedTime) {
    auto canvas = canvas_.lock();
    if (!canvas) return;
    timer_ += passedTime;
    if (timer_ >= duration_) {
        canvas->setPosition(0, 0);
        stopListening();
        return;
    }
    double range = SCREEN_SHAKE_MAG * Scaler::defaultCoordSpaceFactor * magFactor_;
    double r = random_.next(), s = random_.next();
    // Subtracting 0.5 centres the offset: with both factors at 1 the range is 5, and a draw of 0.9
    // moves the canvas by 2.
    canvas->setPosition((r - 0.5) * range, (s - 0.5) * range);
}

void ScreenShake::stopListening() {
    if (auto canvas = canvas_.lock(); canvas && listener_) canvas->removeEventListener(listener_);
    listener_ = 0;
}
