/*
 * Builds text fields, chiefly from placeholder records of the layout. tfFromPlaceholderTx looks up
 * and checks the record, picks the text, turns the four-part property string into a format, then
 * creates the field and lets DispoHelper set pivot, position and filters. A bad record or property
 * string raises before any field exists.
 */
#include "app/display/TF.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/themes/AppTheme.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Trims spaces only and keeps empty parts, so the caller can count them: "24, ff0000,,c" gives
// four parts, the third empty.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
        part.erase(0, part.find_first_not_of(' '));
        // For a part of nothing but spaces the line above has already erased it all; here npos + 1
        // wraps to 0, which is harmless on an empty string.
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(part);
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// std::stod throws kinds of std::logic_error both for text without a number and for one out of
// range, so these end in the same message as trailing text.
double fontSizeArtPx(const std::string& part, const std::string& tx) {
    try {
        size_t used = 0;
        double size = std::stod(part, &used);
        // "24px" parses as 24 but uses 2 of 4 characters, so it is refused.
        if (used == part.size()) return size;
    } catch (const std::logic_error&) {
    }
    throw std::runtime_error("Psd field `txtprops` font size is not a number for " + tx + " (" +
                             part + ")");
}

// The returned reference points into the record, so the caller must keep its shared pointer alive.
// `txtprops` is required even when the caller overrides it.
const TextureInfo& placeholderRecord(const std::shared_ptr<const TextureInfo>& info,
                                     const std::string& tx) {
    if (!info) throw std::runtime_error("Texture not found " + quoted(tx));
    if (!info->placeholder)
        throw std::runtime_error("TFs can only be inited from placholders. " + quoted(tx));
    if (info->txtprops.empty())
        throw std::runtime_error("Psd prop `txtprops` required for TF " + quoted(tx));
    return *info;
}

// txtprops: size in art pixels, colour, font name, alignment letters.
display::TextFormat formatFromProps(const TextureInfo& info, const std::string& tx,
                                    const std::optional<std::string>& overrideTxtProps) {
    // An override replaces the record's string whole, so it must hold all four parts; one that is
    // present but empty splits into a single part and raises.
    auto parts = splitAtCommas(overrideTxtProps.value_or(info.txtprops));
    if (parts.size() != 4)
        throw std::runtime_error("Psd field `txtprops` wrong length for " + tx + " (" +
                                 info.txtprops + ")");
    display::TextFormat format;
    // With a factor of 1, an art size of 48 becomes 24.
    format.size = fontSizeArtPx(parts[0], tx) * 0.5 * Scaler::defaultCoordSpaceFactor;
    format.color = ColorUtils::colFromHexStr(parts[1]);
    format.font = parts[2];
    if (!AppTheme::doesFontExist(format.font))
        throw std::runtime_error("Font name in `txtprops` not found: " + tx + " (" + format.font +
                                 ")");
    auto align = TF::txtAlignPropsFromStr(parts[3]);
    if (!align)
        throw std::runtime_error("Unable to parse font alignment in `txtprops`, not found: " + tx +
                                 " (" + parts[3] + ")");
    // An axis without a letter keeps the centre.
    format.horizontalAlign = align->horizontal.value_or(display::HAlign::Center);
    format.verticalAlign = align->vertical.value_or(display::VAlign::Center);
    // The engine's text has no italic face; the theme draws no font italic anyway.
    format.bold = AppTheme::getFontBoldFormat(format.font);
    return format;
}

} // namespace

TF::TF(double width, double height, const std::string& text, const display::TextFormat& textFormat)
    : display::TextField(width, height, text, textFormat), IDispo(nullptr, "") {
    setTouchable(false);
}

// The record must not be null, since its name is read here. It is copied, not moved, because the
// order in which the two arguments are evaluated is not fixed.
TF::TF(std::shared_ptr<const TextureInfo> record, double width, double height)
    : display::TextField(width, height), IDispo(record, record->name) {
    setTouchable(false);
}

std::shared_ptr<TF> TF::tfFromPlaceholderTx(const std::string& tx,
                                            std::string_view scaledArtBoardAlignment,
                                            const std::optional<std::string>& overrideName,
                                            const std::optional<std::string>& overrideTxt,
                                            bool txtIsHTML,
                                            const std::optional<std::string>& overrideTxtProps) {
    // Held for the whole function, as `info` refers into it.
    auto record = DispoHelper::textureInfo(tx);
    const TextureInfo& info = placeholderRecord(record, tx);
    std::string text = info.txt, html = info.html;
    // An empty override counts as none. An HTML override clears the plain text, because plain text
    // wins over HTML when both are set.
    if (overrideTxt && !overrideTxt->empty()) {
        if (txtIsHTML)
            html = *overrideTxt, text.clear();
        else
            text = *overrideTxt;
    }
    display::TextFormat format = formatFromProps(info, tx, overrideTxtProps);
    double f = Scaler::defaultCoordSpaceFactor;
    std::shared_ptr<TF> field(
        new TF(record, MathsUtils::round(info.width * f), MathsUtils::round(info.height * f)));
    field->setFormat(format);
    // Only plain text has its entity replaced; HTML is passed on as it is. With neither, no text
    // is set.
    if (!text.empty()) {
        field->setText(parseTxt(text));
    } else if (!html.empty()) {
        field->setIsHtmlText(true);
        field->setText(html);
    }
    field->setName(overrideName && !overrideName->empty() ? *overrideName : tx);
    // The same order as in Img: pivot, position, filters.
    DispoHelper::applyInfoPivotPoint(*field);
    DispoHelper::applyArtPos(*field, scaledArtBoardAlignment);
    DispoHelper::applyAutoFilters(*field);
    return field;
}

// Turns each entity into a plain apostrophe. In "it&rsquo;s" the match is at 2, so "it" and the
// apostrophe are appended, `from` moves to 9, and the final append adds "s".
std::string TF::parseTxt(std::string txt) {
    static constexpr std::string_view entity = "&rsquo;";
    std::string out;
    size_t from = 0;
    for (size_t at = txt.find(entity); at != std::string::npos; at = txt.find(entity, from)) {
        out.append(txt, from, at - from).push_back('\'');
        from = at + entity.size();
    }
    return out.append(txt, from, std::string::npos);
}

namespace {

std::optional<display::HAlign> horizontalOf(char c) {
    if (c == 'l') return display::HAlign::Left;
    if (c == 'c') return display::HAlign::Center;
    if (c == 'r') return display::HAlign::Right;
    return std::nullopt;
}

std::optional<display::VAlign> verticalOf(char c) {
    if (c == 't') return display::VAlign::Top;
    if (c == 'c') return display::VAlign::Center;
    if (c == 'b') return display::VAlign::Bottom;
    return std::nullopt;
}

} // namespace

// Case is ignored and 'm' counts as 'c'. "TL" becomes "tl", is swapped to "lt", and gives left and
// top; "bc" becomes "cb", centre and bottom.
std::optional<TF::TxtAlignProps> TF::txtAlignPropsFromStr(std::string_view alignHV) {
    std::string a;
    for (char c : alignHV) {
        char low = char(std::tolower(static_cast<unsigned char>(c)));
        a += low == 'm' ? 'c' : low;
    }
    if (a.size() == 1) {
        // A single letter must be the centre one, the only letter that both axes accept.
        if (a != "c") return std::nullopt;
        return TxtAlignProps{display::HAlign::Center, display::VAlign::Center};
    }
    if (a.size() != 2) return std::nullopt;
    // Either order: a vertical letter first or a horizontal one second swaps them.
    if (a[1] == 'l' || a[1] == 'r' || a[0] == 't' || a[0] == 'b') std::swap(a[0], a[1]);
    TxtAlignProps props{horizontalOf(a[0]), verticalOf(a[1])};
    // One recognised letter is enough: "lx" gives left with no vertical value, which
    // formatFromProps fills with the centre.
    if (!props.horizontal && !props.vertical) return std::nullopt;
    return props;
}

void TF::dispose() {
    removeBehaviours();
    display::TextField::dispose();
}
