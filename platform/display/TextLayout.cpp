/*
 * Turns styled runs into measured lines and draws them on one surface. The constructor does all
 * the measuring: runs are cut into words and spaces, each piece gets a font and a width, addLine()
 * wraps the words and finishLine() fixes each line's height. render() then walks the finished
 * lines without changing them, so it can be called more than once. Measuring and drawing both set
 * up the font through prepare(), which keeps the drawn glyphs in step with the measured widths.
 */
#include "platform/display/TextLayout.hpp"

#include "platform/display/FontRegistry.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace display {
namespace {

// The first character of the Devanagari blocks in a UTF-8 string, or 0.
std::uint32_t firstDevanagari(const std::string& s) {
    // Decodes by the lead byte: E0 A4 95 has length 3, the mask 0x0F leaves 0, and the two
    // following bytes add 0x24 and 0x15, giving 0x0915. A sequence cut off by the end of the
    // string keeps its lead byte as the value, which lies below the ranges tested.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        std::uint32_t cp = c;
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (len > 1 && i + len <= s.size()) {
            cp = c & (0xFF >> (len + 1));
            for (int k = 1; k < len; ++k)
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF) ||
            (cp >= 0x1CD0 && cp <= 0x1CFF))
            return cp;
        i += len;
    }
    return 0;
}

// Splits at spaces, keeping the spaces as tokens of their own.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Tabs count as spaces. A token holds at least one character, so callers may read its
        // first one.
        bool space = s[i] == ' ' || s[i] == '\t';
        size_t j = i;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t') == space)
            ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Copies glyphs in where they are more opaque than what is there, so that touching pieces
// neither darken nor cut each other.
void mergeGlyphs(SDL_Surface* dst, SDL_Surface* src, int x0, int y0) {
    for (int y = 0; y < src->h; ++y) {
        int dy = y0 + y;
        // Parts of a glyph that reach past the target are skipped, since writing them would run
        // outside its pixels.
        if (dy < 0 || dy >= dst->h) continue;
        auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) +
                                                         y * src->pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                   dy * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst->w) continue;
            if ((s[x] >> 24) > (d[dx] >> 24)) d[dx] = s[x];
        }
    }
}

} // namespace

TextLayout::TextLayout(const std::vector<TextRun>& runs, const TextFormat& format,
                       double pixelScale, int maxWidthPx, bool wrap)
    : format_(format), pixelSize_(std::max(1, int(std::lround(format.size * pixelScale)))),
      maxWidth_(maxWidthPx), wrap_(wrap),
      leadingPx_(int(std::lround(format.leading * pixelScale))) {
    // A forced line without words still goes through addLine(), so blank lines take up height and
    // empty text counts as one line.
    for (const auto& words : wordsByLine(runs))
        addLine(words);
    for (size_t i = 0; i < lines_.size(); ++i) {
        width_ = std::max(width_, lines_[i].width);
        // Leading goes between lines and not after the last: three lines of 20 pixels with a
        // leading of 4 make 68.
        height_ += lines_[i].height + (i + 1 < lines_.size() ? leadingPx_ : 0);
    }
}

// These settings live in the font object, and pieces sharing a font may need different ones, so
// this must run right before measuring or drawing a piece.
void TextLayout::prepare(const Piece& p) {
    TTF_SetFontStyle(p.font, p.synthBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontScriptName(p.font, p.devanagari ? "Deva" : "Latn");
    TTF_SetFontDirection(p.font, TTF_DIRECTION_LTR);
}

TextLayout::Piece TextLayout::makePiece(const std::string& text, const TextRun& run,
                                        bool space) const {
    Piece p;
    p.text = text;
    p.space = space;
    p.color = run.color;
    p.font = FontRegistry::face(format_.font, pixelSize_, run.bold, p.synthBold);
    std::uint32_t deva = firstDevanagari(text);
    p.devanagari = deva != 0;
    // A Latin font cannot draw the letters: the Devanagari fallback does.
    if (p.font && deva && !TTF_GlyphIsProvided32(p.font, deva))
        p.font = FontRegistry::devanagariFace(pixelSize_, run.bold, p.synthBold);
    if (p.font) {
        prepare(p);
        int w = 0, h = 0;
        TTF_SizeUTF8(p.font, text.c_str(), &w, &h);
        p.width = w;
    }
    return p;
}

// Words (pieces glued together without a space between) and spaces, per forced line.
std::vector<std::vector<TextLayout::Word>>
TextLayout::wordsByLine(const std::vector<TextRun>& runs) {
    std::vector<std::vector<Word>> lines(1);
    bool glue = false; // the last word may go on across a change of style
    for (const auto& run : runs) {
        if (run.lineBreak) {
            lines.emplace_back();
            glue = false;
            continue;
        }
        for (const auto& t : tokens(run.text)) {
            bool space = t[0] == ' ' || t[0] == '\t';
            Piece p = makePiece(t, run, space);
            // A word that changes style halfway, such as a plain "foo" followed directly by a bold
            // "bar", becomes one word of two pieces, so a line cannot break inside it.
            if (!space && glue && !lines.back().empty())
                lines.back().back().push_back(p);
            else
                lines.back().push_back({p});
            glue = !space;
        }
    }
    return lines;
}

void TextLayout::addLine(const std::vector<Word>& words) {
    Line line;
    auto widthOf = [](const Word& w) {
        int s = 0;
        for (const auto& p : w)
            s += p.width;
        return s;
    };
    for (const auto& w : words) {
        bool space = w.front().space;
        if (space && line.pieces.empty()) continue; // no leading spaces after a wrap
        // With a limit of 100, a word of 60 and a space of 5, a next word of 40 would reach 105
        // and starts a new line. A word wider than the limit is not split: it stands on a line of
        // its own and sticks out.
        if (!space && wrap_ && !line.pieces.empty() && line.width + widthOf(w) > maxWidth_) {
            finishLine(line);
            line = Line{};
        }
        for (const auto& p : w)
            line.pieces.push_back(p);
        line.width += widthOf(w);
    }
    finishLine(line);
}

void TextLayout::finishLine(Line& line) {
    // Trailing spaces would shift centred and right-aligned text, so their width comes off again.
    while (!line.pieces.empty() && line.pieces.back().space) {
        line.width -= line.pieces.back().width;
        line.pieces.pop_back();
    }
    bool synth = false;
    TTF_Font* base = FontRegistry::face(format_.font, pixelSize_, format_.bold, synth);
    int descent = 0;
    auto take = [&](TTF_Font* f) {
        if (!f) return;
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        // SDL_ttf gives the descent as a negative number below the baseline, so -5 counts as 5.
        descent = std::max(descent, -TTF_FontDescent(f));
        line.height = std::max(line.height, TTF_FontLineSkip(f));
    };
    // A line without pieces has no font to measure, so the format's own font gives its height.
    if (line.pieces.empty()) take(base);
    for (const auto& p : line.pieces)
        take(p.font);
    // With mixed fonts the highest ascent and the deepest descent can come from different ones: 20
    // and 8 need 28 pixels even if neither font's line skip is above 25.
    line.height = std::max(line.height, line.ascent + descent);
    lines_.push_back(std::move(line));
}

SDL_Surface* TextLayout::render() const {
    // The caller owns the surface returned.
    if (width_ <= 0 || height_ <= 0) return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int top = 0;
    for (const auto& line : lines_) {
        int x = format_.horizontalAlign == HAlign::Left    ? 0
                : format_.horizontalAlign == HAlign::Right ? width_ - line.width
                                                           : (width_ - line.width) / 2;
        for (const auto& p : line.pieces) {
            if (!p.space && p.font) {
                prepare(p);
                SDL_Color c{Uint8(p.color >> 16), Uint8(p.color >> 8), Uint8(p.color), 255};
                if (SDL_Surface* g = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), c)) {
                    SDL_Surface* argb = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
                    // Pieces share a baseline: in a line with an ascent of 20, a font with an
                    // ascent of 14 starts 6 pixels lower.
                    if (argb) mergeGlyphs(out, argb, x, top + line.ascent - TTF_FontAscent(p.font));
                    // SDL_FreeSurface accepts null, so a failed conversion needs no separate path.
                    SDL_FreeSurface(argb);
                    SDL_FreeSurface(g);
                }
            }
            // Spaces and pieces that could not be drawn still move x on, as the line's width
            // includes them.
            x += p.width;
        }
        top += line.height + leadingPx_;
    }
    return out;
}

} // namespace display
