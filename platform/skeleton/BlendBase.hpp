#pragma once
#include "platform/skeleton/BoneTransform.hpp"
#include "platform/skeleton/Color.hpp"

#include <vector>

namespace skeleton {

// The pose a track's animations blend from: the set-up pose for the lowest track, the lower
// tracks' result for the others. Each animation adds (its value - base) x its weight, so weights
// that sum to 1 give a plain interpolation between the animations of a mix.
struct BlendBase {
    std::vector<BoneTransform> bones;
    std::vector<Color> colors;
};

} // namespace skeleton
