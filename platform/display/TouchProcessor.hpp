#pragma once
#include "platform/display/Touch.hpp"

#include <deque>
#include <memory>
#include <optional>

namespace display {

class Stage;
class DisplayObject;

// Turns the runtime's pointer input into touch events on the stage. One touch is followed at
// a time: a second press while one is down is ignored. A held touch stays with the object it
// began on; hovering a new object also tells the one left behind (its getTouch() is then null).
class TouchProcessor {
public:
    explicit TouchProcessor(Stage& stage) : stage_(stage) {}

    void enqueue(TouchPhase phase, double x, double y);
    // Delivers the queued input, in order.
    void advanceTime(double seconds);
    bool touchIsDown() const { return down_.has_value(); }

private:
    struct Input {
        TouchPhase phase;
        double x, y;
    };
    void process(const Input& in);
    void begin(const Input& in);
    void hover(const Input& in);
    void moveOrEnd(const Input& in);
    std::shared_ptr<DisplayObject> hit(double x, double y);
    void send(const Touch& touch, DisplayObject& to);

    Stage& stage_;
    std::deque<Input> queue_;
    std::optional<Touch> down_;
    std::weak_ptr<DisplayObject> hovered_;
    double time_ = 0;
    int nextId_ = 0;
};

} // namespace display
