/*
 * Holds the size and colour of the stage, asking for a redraw only when a value really changes,
 * and makes the stage the fallback target of a hit test.
 */
#include "platform/display/Stage.hpp"

namespace display {

Stage::Stage(double width, double height, std::uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF) {}

void Stage::setStageSize(double width, double height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    dirty_ = true;
}

void Stage::setColor(std::uint32_t rgb) {
    // Masked before comparing, so 0xFF102030 matches a stored 0x102030 and causes no redraw.
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    dirty_ = true;
}

DisplayObject* Stage::hitTest(const Point& local) {
    if (DisplayObject* hit = Sprite::hitTest(local)) return hit;
    return visible() && touchable() ? this : nullptr;
}

} // namespace display
