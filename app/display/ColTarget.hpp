#pragma once
#include <cstdint>
#include <memory>

namespace display {
class DisplayObject;
}

// Applies a colour to its target as it is set: a stage's background colour, an image's tint;
// anything else only stores it.
class ColTarget {
public:
    explicit ColTarget(std::weak_ptr<display::DisplayObject> target = {});

    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    const std::weak_ptr<display::DisplayObject>& target() const { return target_; }

private:
    std::weak_ptr<display::DisplayObject> target_;
    std::uint32_t color_ = 0;
};
