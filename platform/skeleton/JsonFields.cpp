/*
 * Reads typed values out of parsed JSON and turns a wrong type or range into an error naming the
 * file and element. The optional readers go through member, which makes an absent field and an
 * explicit null look the same, so both take the fallback. Colours and curves build on these
 * readers and add checks of their own before converting.
 */
#include "platform/skeleton/JsonFields.hpp"

#include "platform/skeleton/SkeletonError.hpp"

#include <cmath>

namespace skeleton {

namespace {
// A default-constructed json is null. It has static lifetime because member returns a reference to
// it.
const nlohmann::json kNull;

// Needed before std::stoi, which would also accept a sign or leading space and stop quietly at the
// first bad character. An empty string passes, so the caller checks the length.
bool hexDigits(const std::string& s) {
    return s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// A field name in quotes, for messages.
std::string field(const char* key) {
    std::string quoted = "\"";
    quoted += key;
    quoted += '"';
    return quoted;
}

// Two hex digits scaled to 0..1: "80" is 128, giving 128 / 255, about 0.502.
float channel(const std::string& hex, std::size_t at) {
    return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
}
} // namespace

void JsonFields::fail(const std::string& element, const std::string& problem) const {
    throw SkeletonError(file_ + ": " + element + ": " + problem);
}

const JsonFields::Json& JsonFields::object(const Json& value, const std::string& element) const {
    if (!value.is_object()) fail(element, "is not an object");
    return value;
}

const JsonFields::Json& JsonFields::array(const Json& value, const std::string& element) const {
    if (!value.is_array()) fail(element, "is not a list");
    return value;
}

// The reference points into obj or to the shared null, so obj must outlive its use.
const JsonFields::Json& JsonFields::member(const Json& obj, const char* key) const {
    const auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

float JsonFields::number(const Json& obj, const char* key, float fallback,
                         const std::string& el) const {
    const Json& v = member(obj, key);
    if (v.is_null()) return fallback;
    // The type test comes first because get<double> throws the JSON library's own exception on a
    // text or list, without the file and element.
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        fail(el, field(key) + " is not a number");
    return v.get<float>();
}

int JsonFields::integer(const Json& obj, const char* key, int fallback,
                        const std::string& el) const {
    const Json& v = member(obj, key);
    if (v.is_null()) return fallback;
    // Tests the stored type, not the value, so 3.0 is refused although it is whole.
    if (!v.is_number_integer()) fail(el, field(key) + " is not a whole number");
    return v.get<int>();
}

std::string JsonFields::text(const Json& obj, const char* key, const std::string& fallback,
                             const std::string& el) const {
    const Json& v = member(obj, key);
    if (v.is_null()) return fallback;
    if (!v.is_string()) fail(el, field(key) + " is not a text");
    return v.get<std::string>();
}

std::string JsonFields::requiredText(const Json& obj, const char* key,
                                     const std::string& el) const {
    // The empty fallback lets one test refuse an absent, null or empty field alike.
    std::string value = text(obj, key, "", el);
    if (value.empty()) fail(el, field(key) + " is missing");
    return value;
}

Color JsonFields::color(const Json& obj, const char* key, Color fallback,
                        const std::string& el) const {
    // An empty text counts as absent here and gives the fallback rather than an error.
    const std::string hex = text(obj, key, "", el);
    if (hex.empty()) return fallback;
    // Fixing the length and digits first guarantees that each channel call below reads two valid
    // digits.
    if ((hex.size() != 6 && hex.size() != 8) || !hexDigits(hex))
        fail(el, field(key) + " is not a colour rrggbb or rrggbbaa");
    // Six digits mean opaque: "ff8000" becomes 1, about 0.502, 0 and alpha 1.
    const float alpha = hex.size() == 8 ? channel(hex, 6) : 1.0f;
    return {channel(hex, 0), channel(hex, 2), channel(hex, 4), alpha};
}

Curve JsonFields::curve(const Json& obj, const std::string& el) const {
    const Json& v = member(obj, "curve");
    // Comparing json with a string is simply false for other types, so a number or object falls
    // through to the failure at the end.
    if (v.is_null() || v == "linear") return Curve::linear();
    if (v == "stepped") return Curve::stepped();
    if (v.is_array()) return bezier(v, el);
    // No return follows because fail is declared noreturn.
    fail(el, "curve must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
}

Curve JsonFields::bezier(const Json& points, const std::string& el) const {
    bool numbers = points.size() == 4;
    for (const Json& p : points)
        numbers = numbers && p.is_number();
    // Must come before the indexing below, which needs four elements.
    if (!numbers) fail(el, "curve must be [cx1, cy1, cx2, cy2]: four numbers");
    const float cx1 = points[0].get<float>(), cx2 = points[2].get<float>();
    // Only x is limited, since Curve's solver needs x to rise with its parameter; y may leave 0..1
    // to overshoot the key values.
    if (cx1 < 0 || cx1 > 1 || cx2 < 0 || cx2 > 1)
        fail(el, "curve control x values must lie in 0..1");
    return Curve::bezier(cx1, points[1].get<float>(), cx2, points[3].get<float>());
}

} // namespace skeleton
