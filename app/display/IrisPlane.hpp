#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/MeshVertex.hpp"

#include <cstdint>
#include <vector>

// The tunnel iris's plane: a rectangle of one colour with a circular hole. The mesh cuts the
// hole itself, so no erasing draw into an offscreen texture is needed.
class IrisPlane : public display::DisplayObject {
public:
    IrisPlane(double width, double height, std::uint32_t color);

    // A hole that reaches past every corner leaves nothing to draw.
    void setHole(double centerX, double centerY, double radius);
    double holeRadius() const { return radius_; }
    std::uint32_t color() const { return color_; }

    display::Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    void render(display::Renderer& renderer, const display::RenderState& state) override;

    // Sides of the hole's polygon: a stage-size hole strays well under a point from a circle.
    static constexpr int SEGMENTS = 256;

private:
    void rebuild();
    void addVertex(double x, double y);

    double width_, height_;
    std::uint32_t color_;
    double cx_ = 0, cy_ = 0, radius_ = 0;
    std::vector<display::MeshVertex> vertices_;
    std::vector<int> indices_;
};
