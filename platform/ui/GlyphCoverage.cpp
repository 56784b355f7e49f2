/*
 * Decodes a text one code point at a time and asks the font for each visible one, stopping at the
 * first missing glyph.
 */
#include "platform/ui/GlyphCoverage.hpp"

#include "platform/display/FontRegistry.hpp"

#include <SDL_ttf.h>

#include <cstdint>

namespace ui {
namespace {

// The code point starting at s[i], moving i past it; a malformed byte stands for itself.
std::uint32_t nextCodePoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow: 0xE0 gives 2 and keeps its low four bits, since
    // 0x3F >> 2 is 0x0F.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra ? b & (0x3F >> extra) : b;
    for (; extra > 0 && i < s.size(); --extra)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

} // namespace

bool GlyphCoverage::covers(const std::string& fontName, const std::string& text) {
    bool synthBold = false;
    TTF_Font* font = nullptr;
    for (size_t i = 0; i < text.size();) {
        std::uint32_t cp = nextCodePoint(text, i);
        if (cp <= 0x20 || cp == 0x7F) continue;
        // Opened at the first visible character, so a blank text never needs the font.
        if (!font) font = display::FontRegistry::face(fontName, 16, false, synthBold);
        if (!font || !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

} // namespace ui
