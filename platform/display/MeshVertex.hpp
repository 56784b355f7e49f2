#pragma once
#include <cstdint>

namespace display {

// One vertex as the renderer takes it: position, colour with alpha, texture coordinates (0..1).
struct MeshVertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

} // namespace display
