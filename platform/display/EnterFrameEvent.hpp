#pragma once
#include "platform/display/Event.hpp"

namespace display {

// Sent once a frame to every object on the stage that listens for it.
class EnterFrameEvent : public Event {
public:
    explicit EnterFrameEvent(double passedTime) : Event(ENTER_FRAME), passedTime_(passedTime) {}
    // Seconds since the previous frame.
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

} // namespace display
