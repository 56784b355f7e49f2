#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

// 0xRRGGBB of the pixel at (x, y) of a PNG file; -1 (all bits) when it cannot be read.
std::uint32_t rgbInPng(const std::string& path, int x, int y);

} // namespace testsupport
