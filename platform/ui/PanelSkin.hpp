#pragma once
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>

namespace display {
class Texture;
}

namespace ui {

// Flat rounded rectangles for nine-slice drawing: a small square texture whose corners keep
// their radius however far the image is stretched.
class PanelSkin {
public:
    PanelSkin() = delete;

    // A (2r + 2)-point square in `rgb`, drawn at the current engine's pixel density.
    static std::shared_ptr<display::Texture> roundedRect(double radius, std::uint32_t rgb);
    // The stretchable centre of that texture.
    static display::Rectangle grid(double radius);
};

} // namespace ui
