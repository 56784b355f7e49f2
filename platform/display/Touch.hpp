#pragma once
#include "platform/display/Point.hpp"
#include "platform/runtime/Runtime.hpp"

#include <memory>
#include <string>

namespace display {

class DisplayObject;
using TouchPhase = runtime::TouchPhase;

// The one finger or pointer that the stage follows, in stage points.
class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    double globalX = 0;
    double globalY = 0;
    double previousGlobalX = 0;
    double previousGlobalY = 0;
    double timestamp = 0;
    // The object hit when the touch began (or the object hovered).
    std::weak_ptr<DisplayObject> target;

    Point getLocation(const DisplayObject& space) const;
    Point getPreviousLocation(const DisplayObject& space) const;
    Point getMovement(const DisplayObject& space) const;
    // True when the target is `object` or lies inside it.
    bool isTouching(const DisplayObject& object) const;

    static std::string phaseName(TouchPhase phase); // "began", "moved", "ended", "hover"
};

} // namespace display
