/*
 * Places a point and its direction in skeleton space using the bone's current world transform.
 */
#include "platform/skeleton/PointAttachment.hpp"

#include "platform/skeleton/Bone.hpp"

#include <cmath>
#include <numbers>

namespace skeleton {

void PointAttachment::worldVertices(const Bone& bone, std::vector<float>& out) const {
    out.resize(2);
    bone.localToWorld(x_, y_, out[0], out[1]);
}

float PointAttachment::worldRotation(const Bone& bone) const {
    constexpr float toRad = std::numbers::pi_v<float> / 180.0f;
    const float dx = std::cos(rotation_ * toRad), dy = std::sin(rotation_ * toRad);
    // The direction goes through the matrix without the origin, so moving the bone does not change
    // it, while scale, shear and mirroring do. The result lies in -180..180.
    return std::atan2(bone.c() * dx + bone.d() * dy, bone.a() * dx + bone.b() * dy) / toRad;
}

} // namespace skeleton
