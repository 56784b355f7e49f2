/*
 * Samples one bone property and adds its weighted distance from the blend base to the bone's local
 * transform. Because the results accumulate, the local transforms must hold the base pose before
 * the first timeline of a mix is applied.
 */
#include "platform/skeleton/BoneTimeline.hpp"

#include "platform/skeleton/BlendBase.hpp"
#include "platform/skeleton/Skeleton.hpp"

#include <cmath>

namespace skeleton {

namespace {
// Blending takes the short way round.
float wrapDegrees(float d) {
    // Brings an angle into -180 up to but not including 180: 350 gives 350 - 360 * 1 = -10.
    return d - 360.0f * std::floor((d + 180.0f) / 360.0f);
}
} // namespace

BoneTimeline::BoneTimeline(int bone, Property property)
    : bone_(bone), property_(property), keys_(property == Property::Rotate ? 1 : 2) {}

void BoneTimeline::apply(Skeleton& skeleton, const BlendBase& base, float time,
                         float weight) const {
    float v[2];
    // Before the first key the bone gets no contribution at all.
    if (!keys_.sample(time, v)) return;
    Bone& bone = skeleton.bones()[bone_];
    BoneTransform& t = bone.local;
    const BoneTransform& setup = bone.data().setup;
    const BoneTransform& from = base.bones[bone_];
    switch (property_) {
    case Property::Rotate:
        // The difference is wrapped before weighting; wrapping afterwards would scale the long way
        // round.
        t.rotation += wrapDegrees(setup.rotation + v[0] - from.rotation) * weight;
        break;
    case Property::Translate:
        t.x += (setup.x + v[0] - from.x) * weight;
        t.y += (setup.y + v[1] - from.y) * weight;
        break;
    case Property::Scale:
        // Keys multiply the set-up scale: set-up 2, key 1.5, base 2 and weight 0.5 add (3 - 2) *
        // 0.5 = 0.5.
        t.scaleX += (setup.scaleX * v[0] - from.scaleX) * weight;
        t.scaleY += (setup.scaleY * v[1] - from.scaleY) * weight;
        break;
    case Property::Shear:
        t.shearX += (setup.shearX + v[0] - from.shearX) * weight;
        t.shearY += (setup.shearY + v[1] - from.shearY) * weight;
        break;
    }
}

} // namespace skeleton
