#pragma once
#include <string>

namespace ui {

// Whether a registered font can draw a text: the legacy Hindi face has no Latin letters, so
// an English text shown in the Hindi interface needs another face.
class GlyphCoverage {
public:
    GlyphCoverage() = delete;

    // True when the font has a glyph for every character of the UTF-8 text other than
    // spaces and control characters (and for an empty text). A font that cannot be opened
    // covers nothing.
    static bool covers(const std::string& fontName, const std::string& text);
};

} // namespace ui
