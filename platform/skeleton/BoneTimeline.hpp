#pragma once
#include "platform/skeleton/CurveTimeline.hpp"

namespace skeleton {

class Skeleton;
struct BlendBase;

// Keys of one bone property, relative to the set-up pose: rotation and shear in degrees added to
// it, translation added to it, scale multiplied with it.
class BoneTimeline {
public:
    enum class Property { Rotate, Translate, Scale, Shear };

    BoneTimeline(int bone, Property property);

    int bone() const { return bone_; }
    Property property() const { return property_; }
    CurveTimeline& keys() { return keys_; }
    const CurveTimeline& keys() const { return keys_; }

    void apply(Skeleton& skeleton, const BlendBase& base, float time, float weight) const;

private:
    int bone_;
    Property property_;
    CurveTimeline keys_;
};

} // namespace skeleton
