#pragma once
#include <cstdint>
#include <limits>
#include <string>

namespace testsupport {

// 0xRRGGBB of the pixel at (x, y) of a PNG file; -1 (all bits) when it cannot be read.
std::uint32_t rgbInPng(const std::string& path, int x, int y);
// How many pixels of 0xRRGGBB lie in [x0, x1) x [y0, y1) of a PNG file (by default the whole
// picture); -1 when it cannot be read.
int countRgbInPng(const std::string& path, std::uint32_t rgb, int x0 = 0, int y0 = 0,
                  int x1 = std::numeric_limits<int>::max(),
                  int y1 = std::numeric_limits<int>::max());

} // namespace testsupport
