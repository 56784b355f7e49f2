#pragma once
#include "platform/skeleton/Attachment.hpp"

namespace skeleton {

// A marked point of a bone (where something is held or spawned), with a direction.
class PointAttachment : public Attachment {
public:
    PointAttachment(std::string name, float x, float y, float rotation)
        : Attachment(std::move(name), AttachmentType::Point), x_(x), y_(y), rotation_(rotation) {}

    float x() const { return x_; }
    float y() const { return y_; }
    float rotation() const { return rotation_; }

    // One x, y pair.
    void worldVertices(const Bone& bone, std::vector<float>& out) const override;
    // The point's direction in skeleton space, degrees.
    float worldRotation(const Bone& bone) const;

private:
    float x_, y_, rotation_;
};

} // namespace skeleton
