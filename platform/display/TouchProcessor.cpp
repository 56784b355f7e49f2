/*
 * Queues pointer input and, when time advances, turns it into touch events for display objects.
 * process picks a handler by whether a touch is down: begin fixes the target, moveOrEnd keeps
 * sending to it without a new hit test, and hover looks up the object afresh for each input.
 */
#include "platform/display/TouchProcessor.hpp"

#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"

namespace display {

void TouchProcessor::enqueue(TouchPhase phase, double x, double y) {
    queue_.push_back({phase, x, y});
}

void TouchProcessor::advanceTime(double seconds) {
    time_ += seconds;
    while (!queue_.empty()) {
        // Copied and removed before handling, so input enqueued by an event handler joins the end
        // and is still delivered in this call.
        Input in = queue_.front();
        queue_.pop_front();
        process(in);
    }
}

void TouchProcessor::process(const Input& in) {
    switch (in.phase) {
    case TouchPhase::Began:
        return begin(in);
    case TouchPhase::Hover:
        // The held state decides, not the reported phase: a hover during a press counts as a move,
        // a move without a press as a hover, and a release without a press is dropped.
        return down_ ? moveOrEnd({TouchPhase::Moved, in.x, in.y}) : hover(in);
    case TouchPhase::Moved:
        return down_ ? moveOrEnd(in) : hover({TouchPhase::Hover, in.x, in.y});
    case TouchPhase::Ended:
        return down_ ? moveOrEnd(in) : void();
    }
}

std::shared_ptr<DisplayObject> TouchProcessor::hit(double x, double y) {
    DisplayObject* h = stage_.hitTest({x, y});
    return h ? h->sharedPtr() : nullptr;
}

void TouchProcessor::send(const Touch& touch, DisplayObject& to) {
    TouchEvent e({touch});
    to.dispatchEvent(e);
}

void TouchProcessor::begin(const Input& in) {
    if (down_) return;
    auto target = hit(in.x, in.y);
    Touch t;
    t.id = ++nextId_;
    t.phase = TouchPhase::Began;
    // Equal previous and current positions make the movement of a new touch zero.
    t.globalX = t.previousGlobalX = in.x;
    t.globalY = t.previousGlobalY = in.y;
    t.timestamp = time_;
    t.target = target;
    // Stored even when nothing was hit, so the press still blocks a second one until it ends.
    down_ = t;
    // The object hovered until now also hears of the press, so it can drop its hover look.
    if (auto old = hovered_.lock(); old && old != target) send(t, *old);
    hovered_.reset();
    if (target) send(t, *target);
}

void TouchProcessor::moveOrEnd(const Input& in) {
    Touch& t = *down_;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = in.x;
    t.globalY = in.y;
    t.phase = in.phase;
    t.timestamp = time_;
    // The copy outlives the reset below, which destroys t. Resetting before the dispatch lets a
    // handler of the ended touch already see touchIsDown() as false.
    Touch copy = t;
    if (in.phase == TouchPhase::Ended) down_.reset();
    if (auto target = copy.target.lock()) send(copy, *target);
}

void TouchProcessor::hover(const Input& in) {
    auto target = hit(in.x, in.y);
    Touch t;
    // Not incremented: a hover carries the id of the latest press, or 0 before the first.
    t.id = nextId_;
    t.phase = TouchPhase::Hover;
    t.globalX = t.previousGlobalX = in.x;
    t.globalY = t.previousGlobalY = in.y;
    t.timestamp = time_;
    t.target = target;
    auto old = hovered_.lock();
    hovered_ = target;
    if (old && old != target) send(t, *old);
    if (target) send(t, *target);
}

} // namespace display
