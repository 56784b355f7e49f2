#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/MeshVertex.hpp"

#include <cstdint>
#include <memory>

namespace display {

class GpuTexture;

// A rectangle of one colour. It takes touches even at alpha 0.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    // Changes the geometry itself (setWidth and setHeight change the scale instead).
    void readjustSize(double width, double height);

    Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    void render(Renderer& renderer, const RenderState& state) override;

    // The quads that draw this object, for the renderer and for mesh batches.
    virtual int quadCount() const { return 1; }
    virtual void writeQuads(MeshVertex* out, const Matrix& m, double alpha) const;
    virtual GpuTexture* gpuTexture() const { return nullptr; }
    virtual std::shared_ptr<GpuTexture> gpuTextureOwner() const { return nullptr; }

protected:
    double width_;
    double height_;
    std::uint32_t color_;
};

} // namespace display
