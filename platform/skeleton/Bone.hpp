#pragma once
#include "platform/skeleton/BoneData.hpp"
#include "platform/skeleton/BoneTransform.hpp"

namespace skeleton {

// A posed bone: its local transform and, after updateWorldTransform, the affine map from its
// own space to skeleton space (x' = a x + b y + worldX, y' = c x + d y + worldY). The y axis
// points down, so a positive rotation turns clockwise on screen.
class Bone {
public:
    Bone(const BoneData& data, Bone* parent);

    const BoneData& data() const { return *data_; }
    Bone* parent() const { return parent_; }

    BoneTransform local;

    void setToSetupPose() { local = data_->setup; }
    // The parent's world transform must be current.
    void updateWorldTransform();

    float a() const { return a_; }
    float b() const { return b_; }
    float c() const { return c_; }
    float d() const { return d_; }
    float worldX() const { return worldX_; }
    float worldY() const { return worldY_; }
    // The angle of the bone's x axis in skeleton space, degrees.
    float worldRotation() const;

    void localToWorld(float x, float y, float& outX, float& outY) const {
        outX = a_ * x + b_ * y + worldX_;
        outY = c_ * x + d_ * y + worldY_;
    }

private:
    const BoneData* data_;
    Bone* parent_;
    float a_ = 1, b_ = 0, c_ = 0, d_ = 1;
    float worldX_ = 0, worldY_ = 0;
};

} // namespace skeleton
