/*
 * Maps the polygon's x, y pairs through the bone's world transform into an output resized to the
 * same count.
 */
#include "platform/skeleton/BoundingBoxAttachment.hpp"

#include "platform/skeleton/Bone.hpp"

namespace skeleton {

void BoundingBoxAttachment::worldVertices(const Bone& bone, std::vector<float>& out) const {
    out.resize(vertices_.size());
    for (std::size_t i = 0; i + 1 < vertices_.size(); i += 2)
        bone.localToWorld(vertices_[i], vertices_[i + 1], out[i], out[i + 1]);
}

} // namespace skeleton
