#pragma once
#include <cstdint>
#include <string>

namespace display {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// How a text field draws its text: a registered font name, a size in points, a colour and
// where the text sits in the field's box.
struct TextFormat {
    std::string font;
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    HAlign horizontalAlign = HAlign::Center;
    VAlign verticalAlign = VAlign::Center;
    double leading = 0; // extra points between lines

    bool operator==(const TextFormat&) const = default;
};

} // namespace display
