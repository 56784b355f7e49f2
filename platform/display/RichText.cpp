/*
 * Turns plain text or a small subset of HTML into a flat list of runs, each with text, weight and
 * colour or marking a line break. RichText::parse cuts the input at the angle brackets and feeds
 * text and tags in turn to Parser, which keeps a stack of open styles and a buffer of pending
 * text. The buffer becomes a run whenever the style may change, a line breaks or the input ends,
 * and only then are its entities decoded.
 */
#include "platform/display/RichText.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace display {
namespace {

// One open tag with the full style inside it, so closing the tag needs only a return to the entry
// below.
struct Style {
    std::string tag;
    bool bold;
    std::uint32_t color;
};

std::string lower(std::string s) {
    // Takes unsigned char because tolower is undefined for negative values, which bytes of UTF-8
    // text can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::optional<std::uint32_t> parseColor(std::string v) {
    if (v.starts_with("#"))
        v.erase(0, 1);
    else if (v.starts_with("0x") || v.starts_with("0X"))
        v.erase(0, 2);
    // Exactly six hex digits, so #F80 is refused. The check also keeps stoul from throwing.
    if (v.size() != 6 || !std::all_of(v.begin(), v.end(), ::isxdigit)) return std::nullopt;
    return std::uint32_t(std::stoul(v, nullptr, 16));
}

// The value of attribute `name` in a tag's inner text, quoted or not.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    // The search runs on the lowercase copy and the value is cut from the original, which keeps
    // its case; positions agree because the length is the same. The name must be given in
    // lowercase.
    std::string l = lower(tag);
    size_t p = 0;
    while ((p = l.find(name, p)) != std::string::npos) {
        size_t q = p + name.size();
        bool wordStart = p == 0 || std::isspace((unsigned char)l[p - 1]);
        while (q < l.size() && l[q] == ' ')
            ++q;
        // Accepts whole names only: for color, bgcolor fails at its start and colors fails because
        // no equals sign follows.
        if (!wordStart || q >= l.size() || l[q] != '=') {
            p = q;
            continue;
        }
        ++q;
        while (q < l.size() && l[q] == ' ')
            ++q;
        char quote = q < l.size() && (l[q] == '"' || l[q] == '\'') ? l[q] : 0;
        size_t start = quote ? q + 1 : q;
        // An unquoted value ends at a space, slash or bracket. If no end is found, as with an
        // unclosed quote, it runs to the end of the tag.
        size_t end = quote ? tag.find(quote, start) : tag.find_first_of(" />", start);
        return tag.substr(start, (end == std::string::npos ? tag.size() : end) - start);
    }
    return std::nullopt;
}

class Parser {
public:
    Parser(bool bold, std::uint32_t color) { styles_.push_back({"", bold, color}); }

    void text(const std::string& t) {
        for (char c : t) {
            if (c == '\r') continue;
            if (c == '\n')
                lineBreak();
            else
                current_ += c;
        }
    }
    void lineBreak() {
        flush();
        runs_.push_back({"", false, 0, true});
    }
    void tag(const std::string& inner) {
        bool closing = inner.starts_with("/");
        std::string body = closing ? inner.substr(1) : inner;
        // Stops at a space or slash, so br, br/ and br / are all read as br.
        std::string name = lower(body.substr(0, body.find_first_of(" /")));
        if (name == "br") return lineBreak();
        if (name == "p") return closing ? lineBreak() : void();
        // Unknown tags vanish without a flush, so the text on both sides stays in one run.
        if (name != "b" && name != "strong" && name != "font") return;
        flush();
        if (closing) return pop(name);
        // Starts from the innermost style, so bold inside a coloured font keeps the colour.
        Style s = styles_.back();
        s.tag = name;
        if (name == "font") {
            // A missing or unreadable colour leaves the inherited one, but the style is still
            // pushed so that the closing tag finds its partner.
            if (auto c = attribute(body, "color"); c && parseColor(*c)) s.color = *parseColor(*c);
        } else {
            s.bold = true;
        }
        styles_.push_back(s);
    }
    std::vector<TextRun> finish() {
        flush();
        return std::move(runs_);
    }

private:
    void pop(const std::string& name) {
        // Looks from the innermost tag down to index 1; the base style at 0 always stays. Closing
        // an outer tag drops those opened inside it too, and a closing tag without a partner
        // changes nothing.
        for (size_t i = styles_.size(); i-- > 1;)
            if (styles_[i].tag == name) {
                styles_.resize(i);
                return;
            }
    }
    void flush() {
        if (current_.empty()) return;
        runs_.push_back(
            {RichText::decodeEntities(current_), styles_.back().bold, styles_.back().color, false});
        current_.clear();
    }
    std::vector<Style> styles_;
    std::vector<TextRun> runs_;
    std::string current_;
};

} // namespace

std::vector<TextRun> RichText::parse(const std::string& text, bool isHtml, bool bold,
                                     std::uint32_t color) {
    Parser p(bold, color);
    if (!isHtml) {
        // Plain text keeps every character; only newlines mean something.
        std::vector<TextRun> runs;
        size_t start = 0;
        // Empty lines give breaks without text runs: a, two newlines and b become a, break, break,
        // b.
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
            if (nl > start) runs.push_back({text.substr(start, nl - start), bold, color, false});
            runs.push_back({"", false, 0, true});
        }
        if (start < text.size()) runs.push_back({text.substr(start), bold, color, false});
        return runs;
    }
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        size_t gt = lt == std::string::npos ? lt : text.find('>', lt);
        // An opening bracket that is never closed is ordinary text, along with all that follows
        // it.
        if (gt == std::string::npos) {
            p.text(text.substr(i));
            break;
        }
        p.text(text.substr(i, lt - i));
        p.tag(text.substr(lt + 1, gt - lt - 1));
        i = gt + 1;
    }
    return p.finish();
}

// Codes below 0x80 are one byte; above that, the first byte marks the length and each further byte
// carries six bits. 0xA0 gives C2 A0, and 0x2026 gives E2 80 A6.
std::string RichText::encodeUtf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string RichText::decodeEntities(const std::string& text) {
    static const std::map<std::string, std::uint32_t> named = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},
        {"apos", '\''},    {"nbsp", 0xA0},    {"rsquo", '\''},    {"lsquo", 0x2018},
        {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"ndash", 0x2013},
        {"mdash", 0x2014}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // Leaves at most nine characters between the ampersand and the semicolon. That is at most
        // eight decimal or seven hex digits, so the numbers below fit in 32 bits.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        std::optional<std::uint32_t> cp;
        if (name.starts_with("#x") || name.starts_with("#X")) {
            if (name.size() > 2 && std::all_of(name.begin() + 2, name.end(), ::isxdigit))
                cp = std::uint32_t(std::stoul(name.substr(2), nullptr, 16));
        } else if (name.starts_with("#")) {
            if (name.size() > 1 && std::all_of(name.begin() + 1, name.end(), ::isdigit))
                cp = std::uint32_t(std::stoul(name.substr(1)));
        } else if (auto it = named.find(name); it != named.end()) {
            cp = it->second;
        }
        // Only the ampersand is copied here; the rest of an unknown entity follows as normal
        // characters, so it stays as written.
        if (!cp) {
            out += text[i];
            continue;
        }
        out += encodeUtf8(*cp);
        // Moves on to the semicolon, and the loop steps past it. Output is not scanned again, so
        // &amp;lt; becomes &lt; and stays that way.
        i = semi;
    }
    return out;
}

} // namespace display
