#pragma once
#include "platform/display/Sprite.hpp"

#include <cstdint>

namespace display {

// The root of the display tree: its size in points, its background colour, and the flag that
// says whether anything on it changed since the last drawn frame.
class Stage : public Sprite {
public:
    Stage(double width, double height, std::uint32_t color = 0);

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double width, double height);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    bool requiresRedraw() const { return dirty_; }
    void clearRequiresRedraw() { dirty_ = false; }

    bool isStage() const override { return true; }
    // Touches that hit nothing else land on the stage itself.
    DisplayObject* hitTest(const Point& local) override;

private:
    friend class DisplayObject;
    double width_;
    double height_;
    std::uint32_t color_;
    bool dirty_ = true;
};

} // namespace display
