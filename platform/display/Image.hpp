#pragma once
#include "platform/display/Quad.hpp"
#include "platform/display/Texture.hpp"

#include <memory>
#include <optional>

namespace display {

// A textured quad; its colour tints the texture. With a nine-slice grid the corners keep their
// size in points while the object is scaled, the edges stretch one way and the centre both.
class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Keeps the current size; call readjustSize() to take the new texture's size.
    void setTexture(std::shared_ptr<Texture> texture);
    void readjustSize();
    using Quad::readjustSize;

    // The grid in the texture's points (x, y, width, height of the centre part).
    const std::optional<Rectangle>& scale9Grid() const { return scale9Grid_; }
    void setScale9Grid(std::optional<Rectangle> grid);

    int quadCount() const override;
    void writeQuads(MeshVertex* out, const Matrix& m, double alpha) const override;
    GpuTexture* gpuTexture() const override;
    std::shared_ptr<GpuTexture> gpuTextureOwner() const override;

private:
    void writeNineSlice(MeshVertex* out, const Matrix& m, double alpha) const;

    std::shared_ptr<Texture> texture_;
    std::optional<Rectangle> scale9Grid_;
};

} // namespace display
