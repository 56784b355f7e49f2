/*
 * Returns the first matching touch as a pointer into the event's own list, valid only while the
 * event lives.
 */
#include "platform/display/TouchEvent.hpp"

namespace display {

const Touch* TouchEvent::getTouch(const DisplayObject& target,
                                  std::optional<TouchPhase> phase) const {
    for (const auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    return nullptr;
}

} // namespace display
