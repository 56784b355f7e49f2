#pragma once
#include "platform/skeleton/BoneTransform.hpp"

#include <string>

namespace skeleton {

// A bone of the set-up pose. Parents come before their children, so parent < index.
struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; // -1 for a root bone
    float length = 0;
    BoneTransform setup;
};

} // namespace skeleton
