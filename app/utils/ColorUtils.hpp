#pragma once
#include <cstdint>
#include <string_view>

// Colours are 0xAARRGGBB; the app's own colours are 24-bit RGB with alpha 0.
class ColorUtils {
public:
    ColorUtils() = delete;

    // Per channel: from x (1 - progress) + to x progress, cut to its integer part.
    static std::uint32_t interpolateColor(std::uint32_t fromColor, std::uint32_t toColor,
                                          double progress);
    // "#RRGGBB", "0xRRGGBB" or "RRGGBB"; a wrong length gives 0xFF3300, non-hex digits give 0.
    static std::uint32_t colFromHexStr(std::string_view hex);

    static constexpr std::uint32_t BAD_HEX_COL = 0xFF3300;
};
