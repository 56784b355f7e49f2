/*
 * Converts a touch's stored stage positions into an object's coordinates at each call, and tests
 * its weakly held target against the display tree.
 */
#include "platform/display/Touch.hpp"

#include "platform/display/DisplayObject.hpp"

namespace display {

Point Touch::getLocation(const DisplayObject& space) const {
    return space.globalToLocal({globalX, globalY});
}

Point Touch::getPreviousLocation(const DisplayObject& space) const {
    return space.globalToLocal({previousGlobalX, previousGlobalY});
}

Point Touch::getMovement(const DisplayObject& space) const {
    // Both points are converted before subtracting, so the result is a distance in the space's own
    // units.
    return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject& object) const {
    // The lock keeps the target alive during the ancestor test; an expired or empty target matches
    // nothing.
    auto t = target.lock();
    return t && (t.get() == &object || object.isAncestorOf(*t));
}

std::string Touch::phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Hover:
        return "hover";
    }
    return "";
}

} // namespace display
