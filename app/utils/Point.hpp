#pragma once
#include "platform/display/Point.hpp"

// A position in whatever unit the caller uses (stage points, art points, pixels): the display
// layer's point, so that positions pass between the layers unconverted.
using Point = display::Point;
