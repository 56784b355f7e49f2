/*
 * Builds circles and rectangles into one triangle mesh that grows with each draw call. The fill
 * set last is baked into the vertices as they are added, so a later beginFill leaves earlier
 * shapes alone. Beside the mesh, each draw call records the plain shape for hit tests and widens
 * the cached bounds, then asks for a redraw. Rendering submits the whole mesh at once without a
 * texture.
 */
#include "platform/display/Canvas.hpp"

#include "platform/display/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace display {
namespace {

// Enough edges that the outline strays less than a quarter point from the true circle.
int segmentsFor(double radius) {
    if (radius <= 1) return 8;
    // An edge spanning an angle of 2 * step strays radius * (1 - cos(step)) from the arc; this
    // solves for a stray of 0.25. A radius of 100 gives acos(0.9975), about 0.0707, so pi / step
    // is 44.4 and 45 edges are used.
    double step = std::acos(std::max(-1.0, 1 - 0.25 / radius));
    return std::clamp(int(std::ceil(std::numbers::pi / step)), 12, 1024);
}

} // namespace

void Canvas::beginFill(std::uint32_t rgb, double alpha) {
    fillColor_ = rgb & 0xFFFFFF;
    fillAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void Canvas::addVertex(double x, double y) {
    MeshVertex v;
    v.x = float(x);
    v.y = float(y);
    v.r = std::uint8_t(fillColor_ >> 16);
    v.g = std::uint8_t(fillColor_ >> 8);
    v.b = std::uint8_t(fillColor_);
    v.a = std::uint8_t(std::lround(fillAlpha_ * 255));
    vertices_.push_back(v);
}

void Canvas::drawCircle(double x, double y, double radius) {
    if (radius <= 0) return;
    int n = segmentsFor(radius);
    int centre = int(vertices_.size());
    addVertex(x, y);
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        addVertex(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    // A fan around the centre. The modulo closes it: with 12 edges the last triangle joins rim
    // vertex 12 back to rim vertex 1.
    for (int i = 0; i < n; ++i)
        indices_.insert(indices_.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % n});
    Rectangle box{x - radius, y - radius, 2 * radius, 2 * radius};
    // Must run before the shape is recorded: the empty list is what tells that the first box
    // replaces the default bounds.
    bounds_ = shapes_.empty() ? box : bounds_.unite(box);
    shapes_.push_back({true, x, y, radius, radius});
    setRequiresRedraw();
}

void Canvas::drawRectangle(double x, double y, double width, double height) {
    int b = int(vertices_.size());
    addVertex(x, y);
    addVertex(x + width, y);
    addVertex(x, y + height);
    addVertex(x + width, y + height);
    indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    Rectangle box{x, y, width, height};
    bounds_ = shapes_.empty() ? box : bounds_.unite(box);
    shapes_.push_back({false, x, y, width, height});
    setRequiresRedraw();
}

void Canvas::clear() {
    vertices_.clear();
    indices_.clear();
    shapes_.clear();
    bounds_ = {};
    setRequiresRedraw();
}

DisplayObject* Canvas::hitTest(const Point& p) {
    if (!visible() || !touchable()) return nullptr;
    for (const auto& s : shapes_) {
        // The fill's alpha plays no part, so a fully transparent shape still catches touches.
        bool in = s.circle ? Point::distance(p, {s.x, s.y}) <= s.w
                           : Rectangle{s.x, s.y, s.w, s.h}.contains(p);
        if (in) return this;
    }
    return nullptr;
}

void Canvas::render(Renderer& renderer, const RenderState& state) {
    if (indices_.empty()) return;
    renderer.addTriangles(nullptr, state.blendMode, vertices_.data(), int(vertices_.size()),
                          indices_.data(), int(indices_.size()), state.matrix, state.alpha);
}

} // namespace display
