/*
 * Builds each bone's 2x2 matrix and origin from its local transform, then carries both through the
 * parent's. Parents must therefore be updated before their children.
 */
#include "platform/skeleton/Bone.hpp"

#include <cmath>
#include <numbers>

namespace skeleton {

namespace {
constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
}

Bone::Bone(const BoneData& data, Bone* parent) : local(data.setup), data_(&data), parent_(parent) {}

void Bone::updateWorldTransform() {
    const float rx = (local.rotation + local.shearX) * kRadians;
    // The y axis has its own angle so that shear can tilt it alone; without shear it stays 90
    // degrees from x.
    const float ry = (local.rotation + 90.0f + local.shearY) * kRadians;
    const float la = std::cos(rx) * local.scaleX;
    const float lc = std::sin(rx) * local.scaleX;
    const float lb = std::cos(ry) * local.scaleY;
    const float ld = std::sin(ry) * local.scaleY;
    if (!parent_) {
        a_ = la, b_ = lb, c_ = lc, d_ = ld;
        worldX_ = local.x, worldY_ = local.y;
        return;
    }
    const Bone& p = *parent_;
    // Parent matrix times local matrix; the order matters, as the local transform applies first.
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
    p.localToWorld(local.x, local.y, worldX_, worldY_);
}

float Bone::worldRotation() const {
    return std::atan2(c_, a_) / kRadians;
}

} // namespace skeleton
