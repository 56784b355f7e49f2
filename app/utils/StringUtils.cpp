/*
 * Pads and converts texts and numbers without shared state.
 */
#include "app/utils/StringUtils.hpp"

#include <array>
#include <cctype>
#include <charconv>

namespace {

bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::string StringUtils::pad(std::string_view item, int chars) {
    std::string text(item);
    // The cast keeps the comparison signed, so a negative chars adds nothing; longer texts are
    // returned uncut.
    if (static_cast<int>(text.size()) < chars) text.insert(0, chars - text.size(), '0');
    return text;
}

std::string StringUtils::pad(long long item, int chars) {
    return pad(std::to_string(item), chars);
}

std::string StringUtils::camelCaseToHyphenated(std::string_view camelCase) {
    if (camelCase.empty()) return {};
    std::string out(1, lower(camelCase[0]));
    for (size_t i = 1; i < camelCase.size(); ++i) {
        // A hyphen goes in only after a lower-case letter or the first character, so "myURLPath"
        // gives "my-urlpath". Digits count as non-lower: "grid9" gives "grid-9".
        bool previousCounts = i == 1 || isLowerLetter(camelCase[i - 1]);
        if (previousCounts && !isLowerLetter(camelCase[i])) out += '-';
        out += lower(camelCase[i]);
    }
    return out;
}

std::string StringUtils::plainNumber(double value) {
    std::array<char, 32> buffer{};
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 2.0 gives "2".
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::to_string(value);
}
