#pragma once
#include "platform/display/FragmentFilter.hpp"
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>

namespace display {

class Texture;

// A shadow of the object's shape under it, offset by `distance` points at `angle` (radians,
// clockwise from +x). A blur of 0 gives a hard edge. The shape is rendered once and cached;
// colour, alpha, angle and distance can change without rendering it again.
class DropShadowFilter : public FragmentFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 0.785, std::uint32_t color = 0,
                              double alpha = 0.5, double blur = 1);

    double distance() const { return distance_; }
    void setDistance(double d) { distance_ = d, changed(); }
    double angle() const { return angle_; }
    void setAngle(double a) { angle_ = a, changed(); }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c & 0xFFFFFF, changed(); }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a, changed(); }
    double blur() const { return blur_; }
    void setBlur(double b);

    void render(DisplayObject& object, Renderer& renderer, const RenderState& state) override;
    void invalidate() override { shadow_.reset(), changed(); }
    // How many times the shape was rendered (once, unless invalidated).
    int renderCount() const { return renders_; }

private:
    // The filter does not know its object: any change marks the current stage.
    static void changed();
    void build(DisplayObject& object, Renderer& renderer);

    double distance_, angle_;
    std::uint32_t color_;
    double alpha_, blur_;
    std::shared_ptr<Texture> shadow_;
    Rectangle shadowRect_; // in the object's space, before the offset
    int renders_ = 0;
};

} // namespace display
