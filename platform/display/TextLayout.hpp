#pragma once
// For the display engine's own sources: text runs measured, wrapped into lines and drawn.
#include "platform/display/RichText.hpp"
#include "platform/display/TextFormat.hpp"

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace display {

class TextLayout {
public:
    // Sizes in pixels: the format's size times `pixelScale`; lines wrap at `maxWidthPx`
    // when `wrap` is set.
    TextLayout(const std::vector<TextRun>& runs, const TextFormat& format, double pixelScale,
               int maxWidthPx, bool wrap);

    int widthPx() const { return width_; }
    int heightPx() const { return height_; }
    int lineCount() const { return int(lines_.size()); }
    // The text in its colours on transparent pixels (0xAARRGGBB), or null when empty.
    SDL_Surface* render() const;

private:
    struct Piece {
        std::string text;
        TTF_Font* font = nullptr;
        bool synthBold = false;
        bool devanagari = false;
        bool space = false;
        std::uint32_t color = 0;
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
        int ascent = 0;
        int height = 0;
    };
    using Word = std::vector<Piece>;

    std::vector<std::vector<Word>> wordsByLine(const std::vector<TextRun>& runs);
    Piece makePiece(const std::string& text, const TextRun& run, bool space) const;
    void addLine(const std::vector<Word>& words);
    void finishLine(Line& line);
    static void prepare(const Piece& p);

    TextFormat format_;
    int pixelSize_;
    int maxWidth_;
    bool wrap_;
    int leadingPx_;
    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace display
