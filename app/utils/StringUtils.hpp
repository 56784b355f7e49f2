#pragma once
#include <string>
#include <string_view>

class StringUtils {
public:
    StringUtils() = delete;

    // "0" added in front until the text has at least `chars` characters.
    static std::string pad(std::string_view item, int chars);
    static std::string pad(long long item, int chars);
    // CursiveMenu -> cursive-menu: a hyphen before each character that is not a-z and follows
    // one that is (the first character counts as one), everything lower-cased.
    static std::string camelCaseToHyphenated(std::string_view camelCase);
    // Shortest text that reads back as the same number: 1, 1.5, 0.25, -3.
    static std::string plainNumber(double value);
};
