#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace display {

// A stretch of text in one style, or a line break.
struct TextRun {
    std::string text; // UTF-8
    bool bold = false;
    std::uint32_t color = 0;
    bool lineBreak = false;
};

// Turns a text field's content into styled runs. The HTML of the layout records is small:
// <b> (or <strong>), <font color="#RRGGBB">, <br>, paragraphs and the common entities; other
// tags are ignored. A newline breaks the line in both forms.
class RichText {
public:
    static std::vector<TextRun> parse(const std::string& text, bool isHtml, bool bold,
                                      std::uint32_t color);
    // "&amp;", "&rsquo;", "&#2325;" and the like, as UTF-8.
    static std::string decodeEntities(const std::string& text);
    static std::string encodeUtf8(std::uint32_t codepoint);
};

} // namespace display
