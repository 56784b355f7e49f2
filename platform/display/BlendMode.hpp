#pragma once

namespace display {

// How an object's pixels combine with what lies below. Auto takes the parent's mode.
// Erase clears the destination where the source is opaque (used in render textures).
enum class BlendMode { Auto, Normal, Add, Multiply, Erase, None };

} // namespace display
