/*
 * Blends packed colours one byte at a time and parses six hex digits into a 24-bit value.
 */
#include "app/utils/ColorUtils.hpp"

#include <algorithm>
#include <cctype>

namespace {

std::uint32_t channel(std::uint32_t color, int shift) {
    return (color >> shift) & 0xFFu;
}

std::uint32_t blendChannel(std::uint32_t from, std::uint32_t to, double progress) {
    // Halfway from 0x10 to 0x20 this gives 16 * 0.5 + 32 * 0.5 = 24, or 0x18.
    double value = from * (1 - progress) + to * progress;
    // An overshooting progress must not wrap a channel into its neighbours.
    return static_cast<std::uint32_t>(std::clamp(value, 0.0, 255.0));
}

} // namespace

std::uint32_t ColorUtils::interpolateColor(std::uint32_t fromColor, std::uint32_t toColor,
                                           double progress) {
    std::uint32_t result = 0;
    // Alpha is blended like the other channels, so two colours with alpha 0 give a result with
    // alpha 0.
    for (int shift : {24, 16, 8, 0})
        result |= blendChannel(channel(fromColor, shift), channel(toColor, shift), progress)
                  << shift;
    return result;
}

std::uint32_t ColorUtils::colFromHexStr(std::string_view hex) {
    // At most one prefix is dropped, and a capital "0X" is not one: "0XFF3300" keeps its eight
    // characters and fails the length check.
    if (hex.starts_with("#"))
        hex.remove_prefix(1);
    else if (hex.starts_with("0x"))
        hex.remove_prefix(2);
    if (hex.size() != 6) return BAD_HEX_COL;
    std::uint32_t value = 0;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
        int digit = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}
