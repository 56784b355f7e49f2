#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/MeshVertex.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace display {

class GpuTexture;
class Quad;

// Many quads drawn as one object. Stamping copies a quad's or image's current geometry,
// transform, tint and alpha; the object itself can change or go afterwards. Every quad is
// four vertices and six indices, so cutting both counts back drops the newest quads.
class MeshBatch : public DisplayObject {
public:
    MeshBatch() = default;

    // With no matrix the object's own transform (relative to its parent) places it.
    void addMesh(const Quad& quad, std::optional<Matrix> matrix = std::nullopt, double alpha = 1);
    int numVertices() const { return numVertices_; }
    int numIndices() const { return numIndices_; }
    int numQuads() const;
    // Only cutting back has an effect; the batch never grows this way.
    void setNumVertices(int count);
    void setNumIndices(int count);
    void clear();
    // Tints every quad as stamped (white leaves them as they are).
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    Rectangle localBounds() const override;
    void render(Renderer& renderer, const RenderState& state) override;

private:
    struct Run {
        std::shared_ptr<GpuTexture> texture;
        int firstQuad;
    };
    void trim();

    std::vector<MeshVertex> vertices_;
    std::vector<Run> runs_;
    int numVertices_ = 0;
    int numIndices_ = 0;
    std::uint32_t color_ = 0xFFFFFF;
    mutable std::optional<Rectangle> bounds_;
};

} // namespace display
