#include "app/display/IrisPlane.hpp"

#include "platform/display/RenderState.hpp"
#include "platform/display/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

IrisPlane::IrisPlane(double width, double height, std::uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF) {
    setTouchable(false);
    rebuild();
}

void IrisPlane::setHole(double centerX, double centerY, double radius) {
    cx_ = centerX;
    cy_ = centerY;
    radius_ = std::max(0.0, radius);
    rebuild();
    setRequiresRedraw();
}

void IrisPlane::addVertex(double x, double y) {
    display::MeshVertex v;
    v.x = float(x);
    v.y = float(y);
    v.r = std::uint8_t(color_ >> 16);
    v.g = std::uint8_t(color_ >> 8);
    v.b = std::uint8_t(color_);
    vertices_.push_back(v);
}

// A ring from the hole's edge out past the plane's farthest corner; a clip to the plane's
// rectangle cuts off what lies beyond it. A hole of radius 0 is a ring of no width inside.
void IrisPlane::rebuild() {
    vertices_.clear();
    indices_.clear();
    double farthest = 0;
    const double corners[4][2] = {{0, 0}, {width_, 0}, {0, height_}, {width_, height_}};
    for (const auto& corner : corners)
        farthest = std::max(farthest, std::hypot(corner[0] - cx_, corner[1] - cy_));
    if (radius_ >= farthest) return;
    // The outer polygon's edges, not only its corners, must pass beyond the farthest corner.
    double outer = (farthest + 1) / std::cos(std::numbers::pi / SEGMENTS);
    for (int i = 0; i < SEGMENTS; ++i) {
        double a = 2 * std::numbers::pi * i / SEGMENTS, c = std::cos(a), s = std::sin(a);
        addVertex(cx_ + radius_ * c, cy_ + radius_ * s);
        addVertex(cx_ + outer * c, cy_ + outer * s);
    }
    for (int i = 0; i < SEGMENTS; ++i) {
        int in0 = 2 * i, out0 = in0 + 1, in1 = 2 * ((i + 1) % SEGMENTS), out1 = in1 + 1;
        indices_.insert(indices_.end(), {in0, out0, out1, in0, out1, in1});
    }
}

void IrisPlane::render(display::Renderer& renderer, const display::RenderState& state) {
    if (indices_.empty()) return;
    renderer.pushClip(state.matrix.transformRect({0, 0, width_, height_}));
    renderer.addTriangles(nullptr, state.blendMode, vertices_.data(), int(vertices_.size()),
                          indices_.data(), int(indices_.size()), state.matrix, state.alpha);
    renderer.popClip();
}
