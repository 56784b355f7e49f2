/*
 * Works out the image's four corners in bone space once, at construction, so that each later
 * request only maps them through the bone's world transform. The geometry has no setter, which
 * keeps the stored corners valid.
 */
#include "platform/skeleton/RegionAttachment.hpp"

#include "platform/skeleton/Bone.hpp"

#include <cmath>
#include <numbers>

namespace skeleton {

RegionAttachment::RegionAttachment(std::string name, std::string texture, std::string atlas,
                                   const Geometry& geometry, Color color, int regionIndex)
    : Attachment(std::move(name), AttachmentType::Region), texture_(std::move(texture)),
      atlas_(std::move(atlas)), geometry_(geometry), color_(color), regionIndex_(regionIndex) {
    const Geometry& g = geometry_;
    const float rad = g.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cosR = std::cos(rad), sinR = std::sin(rad);
    // Scale goes into the half sizes, before the turn: width 100 at scaleX 0.5 gives hw 25.
    const float hw = g.width * g.scaleX / 2, hh = g.height * g.scaleY / 2;
    const float local[8] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
    for (int i = 0; i < 8; i += 2) {
        // Turns the corner about the image's centre, then shifts it. At 90 degrees with hw 25 and
        // hh 10, corner (-25, -10) lands at (x + 10, y - 25).
        offsets_[i] = g.x + local[i] * cosR - local[i + 1] * sinR;
        offsets_[i + 1] = g.y + local[i] * sinR + local[i + 1] * cosR;
    }
}

void RegionAttachment::corners(const Bone& bone, std::array<float, 8>& out) const {
    for (int i = 0; i < 8; i += 2)
        bone.localToWorld(offsets_[i], offsets_[i + 1], out[i], out[i + 1]);
}

void RegionAttachment::worldVertices(const Bone& bone, std::vector<float>& out) const {
    std::array<float, 8> c;
    corners(bone, c);
    // Replaces the old contents, so the output always holds eight numbers.
    out.assign(c.begin(), c.end());
}

} // namespace skeleton
