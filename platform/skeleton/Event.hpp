#pragma once
#include <string>

namespace skeleton {

// A named moment of an animation with its values; `time` is the key's time in the animation.
struct Event {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float time = 0;
};

} // namespace skeleton
