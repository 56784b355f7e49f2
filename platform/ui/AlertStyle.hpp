#pragma once
#include "platform/display/TextFormat.hpp"

#include <cstdint>
#include <string>

namespace ui {

// How an alert looks. Lengths in stage points, colours 24-bit RGB.
struct AlertStyle {
    std::uint32_t shieldColor = 0x000000;
    double shieldAlpha = 0.5;

    std::uint32_t backgroundColor = 0x2B2F33;
    double cornerRadius = 10;
    double padding = 16; // inner margin of the panel
    double gap = 12;     // between title, message and buttons
    double maxWidth = 440;
    double minWidth = 240;
    double maxHeight = 100000;
    double stageMargin = 12; // the panel never comes closer to a stage edge

    // Draws any text that its format's font has no glyphs for (empty: no stand-in).
    std::string fallbackFont;
    display::TextFormat titleFormat{"", 22, 0xFFFFFF};
    display::TextFormat messageFormat{"", 17, 0xE4E6E8};

    display::TextFormat buttonFormat{"", 18, 0xFFFFFF};
    std::uint32_t buttonColor = 0x596067;
    std::uint32_t buttonDownColor = 0x3E4449;
    display::TextFormat ctaButtonFormat{"", 18, 0xFFFFFF};
    std::uint32_t ctaButtonColor = 0xF08A24;
    std::uint32_t ctaButtonDownColor = 0xC46C14;
    double buttonHeight = 44;
    double buttonGap = 8;
    double buttonCornerRadius = 8;
    double buttonLabelPadding = 12; // each side of a label

    // Every length and text size times `factor`; colours and fonts as they are.
    AlertStyle scaled(double factor) const;
};

} // namespace ui
