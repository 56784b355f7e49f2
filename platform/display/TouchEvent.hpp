#pragma once
#include "platform/display/Event.hpp"
#include "platform/display/Touch.hpp"

#include <optional>
#include <vector>

namespace display {

// A bubbling event that carries the touch; one touch is followed at a time.
class TouchEvent : public Event {
public:
    static inline const std::string TOUCH = "touch";

    explicit TouchEvent(std::vector<Touch> touches)
        : Event(TOUCH, true), touches_(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return touches_; }
    // The touch whose target is `target` or inside it, optionally in a given phase; else null.
    const Touch* getTouch(const DisplayObject& target,
                          std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject& target) const { return getTouch(target) != nullptr; }

private:
    std::vector<Touch> touches_;
};

} // namespace display
