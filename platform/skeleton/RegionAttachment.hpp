#pragma once
#include "platform/skeleton/Attachment.hpp"
#include "platform/skeleton/Color.hpp"

#include <array>

namespace skeleton {

// A rectangular image: a sub-texture named by `texture` (in `atlas`, or the skeleton's own atlas
// when empty), centred at (x, y) of its bone, turned and scaled there.
class RegionAttachment : public Attachment {
public:
    struct Geometry {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    };

    RegionAttachment(std::string name, std::string texture, std::string atlas,
                     const Geometry& geometry, Color color, int regionIndex);

    const std::string& texture() const { return texture_; }
    const std::string& atlas() const { return atlas_; }
    const Geometry& geometry() const { return geometry_; }
    Color color() const { return color_; }
    // Dense index among the skeleton's regions, for a drawer's per-region texture table.
    int regionIndex() const { return regionIndex_; }

    // Corners in skeleton space: top-left, top-right, bottom-right, bottom-left of the image as
    // it stands unturned, so texture coordinates map (u0,v0) (u1,v0) (u1,v1) (u0,v1).
    void corners(const Bone& bone, std::array<float, 8>& out) const;
    void worldVertices(const Bone& bone, std::vector<float>& out) const override;

private:
    std::string texture_;
    std::string atlas_;
    Geometry geometry_;
    Color color_;
    int regionIndex_;
    std::array<float, 8> offsets_{}; // corners in bone space
};

} // namespace skeleton
