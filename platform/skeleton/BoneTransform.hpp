#pragma once

namespace skeleton {

// A bone's transform relative to its parent: position in skeleton units, angles in degrees.
struct BoneTransform {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;
    float shearY = 0;
};

} // namespace skeleton
