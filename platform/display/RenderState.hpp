#pragma once
#include "platform/display/BlendMode.hpp"
#include "platform/display/Matrix.hpp"

namespace display {

// What an object draws with: its matrix to the target, its combined alpha and blend mode.
struct RenderState {
    Matrix matrix;
    double alpha = 1;
    BlendMode blendMode = BlendMode::Normal;
};

} // namespace display
