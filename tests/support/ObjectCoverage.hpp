#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {
class DisplayObject;
}

namespace testsupport {

// What one display object covers on the app's screen: the object drawn alone, where it stands
// (its parents' transform), over a clear screen, and read back pixel by pixel.
class ObjectCoverage {
public:
    // Draws `object` on the current engine's screen; the next frame drawn puts the stage back.
    static ObjectCoverage of(display::DisplayObject& object);

    // The share of pixel (x, y) that the object covers, 0 to 255.
    std::uint8_t at(int x, int y) const {
        return alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    bool covered(int x, int y) const { return at(x, y) >= 128; }

    int width = 0, height = 0;
    // Output pixels per stage point.
    double pixelsPerPoint = 1;
    std::vector<std::uint8_t> alpha;
};

} // namespace testsupport
