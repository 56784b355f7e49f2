/*
 * Draws a rectangle of one colour by reserving room in the renderer and filling it through the
 * virtual writeQuads, which MeshBatch also calls to stamp a copy.
 */
#include "platform/display/Quad.hpp"

#include "platform/display/Renderer.hpp"

namespace display {

Quad::Quad(double width, double height, std::uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF) {}

void Quad::setColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    setRequiresRedraw();
}

void Quad::readjustSize(double width, double height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    setRequiresRedraw();
}

void Quad::render(Renderer& renderer, const RenderState& state) {
    int n = quadCount();
    if (n == 0) return;
    // quadCount and writeQuads must agree: exactly n * 4 vertices are reserved, and writeQuads has
    // to fill them all.
    writeQuads(renderer.reserveQuads(gpuTexture(), state.blendMode, n), state.matrix, state.alpha);
}

void Quad::writeQuads(MeshVertex* out, const Matrix& m, double alpha) const {
    Renderer::writeQuad(out, m, 0, 0, width_, height_, 0, 0, 1, 1, color_, alpha);
}

} // namespace display
