#pragma once
#include "platform/skeleton/Attachment.hpp"

namespace skeleton {

// A polygon in its bone's space (hit areas, placing shapes): x, y pairs.
class BoundingBoxAttachment : public Attachment {
public:
    BoundingBoxAttachment(std::string name, std::vector<float> vertices)
        : Attachment(std::move(name), AttachmentType::BoundingBox), vertices_(std::move(vertices)) {
    }

    const std::vector<float>& vertices() const { return vertices_; }
    void worldVertices(const Bone& bone, std::vector<float>& out) const override;

private:
    std::vector<float> vertices_;
};

} // namespace skeleton
