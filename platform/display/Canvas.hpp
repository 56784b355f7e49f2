#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/MeshVertex.hpp"

#include <cstdint>
#include <vector>

namespace display {

// Filled shapes drawn with the current fill: circles (and rectangles).
class Canvas : public DisplayObject {
public:
    Canvas() = default;

    void beginFill(std::uint32_t rgb, double alpha = 1);
    void endFill() { fillColor_ = 0xFFFFFF, fillAlpha_ = 1; }
    void drawCircle(double x, double y, double radius);
    void drawRectangle(double x, double y, double width, double height);
    void clear();

    Rectangle localBounds() const override { return bounds_; }
    // Inside any of the shapes.
    DisplayObject* hitTest(const Point& local) override;
    void render(Renderer& renderer, const RenderState& state) override;

private:
    struct Shape {
        bool circle;
        double x, y, w, h; // circle: centre and radius in w
    };
    void addVertex(double x, double y);

    std::uint32_t fillColor_ = 0xFFFFFF;
    double fillAlpha_ = 1;
    std::vector<MeshVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Shape> shapes_;
    Rectangle bounds_;
};

} // namespace display
