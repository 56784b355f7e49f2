/*
 * Pins the text helpers' results for padding, hyphenated names and plain numbers. The hyphenation
 * pairs form a parameterised suite, so each pair runs and fails as a test of its own.
 */
#include "app/utils/StringUtils.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(StringUtils, PadFillsWithLeadingZeros) {
    EXPECT_EQ(StringUtils::pad(7, 3), "007");
    EXPECT_EQ(StringUtils::pad(1234, 3), "1234");
    EXPECT_EQ(StringUtils::pad(45, 3), "045");
    EXPECT_EQ(StringUtils::pad("ab", 4), "00ab");
    EXPECT_EQ(StringUtils::pad("", 0), "");
    EXPECT_EQ(StringUtils::pad(5, -1), "5");
}

struct SlugCase {
    const char* camel;
    const char* hyphenated;
    // GoogleTest prints a failing parameter with this operator; without it the struct would appear
    // as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const SlugCase& c) { return os << c.camel; }
};

class CamelCaseToHyphenated : public testing::TestWithParam<SlugCase> {};

TEST_P(CamelCaseToHyphenated, HyphenatesAtEachRun) {
    EXPECT_EQ(StringUtils::camelCaseToHyphenated(GetParam().camel), GetParam().hyphenated);
}

// In these pairs a run of characters other than small letters gets one hyphen in front, not one
// per character, so myHTMLPage splits once. Digits and hyphens belong to such runs too, hence
// mode-2go and already--slug.
INSTANTIATE_TEST_SUITE_P(
    Names, CamelCaseToHyphenated,
    testing::Values(SlugCase{"CursiveMenu", "cursive-menu"},
                    SlugCase{"BadgeAttain", "badge-attain"}, SlugCase{"LangGate", "lang-gate"},
                    SlugCase{"Home", "home"}, SlugCase{"", ""}, SlugCase{"X", "x"},
                    SlugCase{"ABCd", "a-bcd"}, SlugCase{"myHTMLPage", "my-htmlpage"},
                    SlugCase{"Mode2Go", "mode-2go"}, SlugCase{"already-slug", "already--slug"}));

TEST(StringUtils, PlainNumberHasNoTrailingZeros) {
    EXPECT_EQ(StringUtils::plainNumber(1), "1");
    EXPECT_EQ(StringUtils::plainNumber(1.5), "1.5");
    EXPECT_EQ(StringUtils::plainNumber(2), "2");
    EXPECT_EQ(StringUtils::plainNumber(0.25), "0.25");
    EXPECT_EQ(StringUtils::plainNumber(-3), "-3");
}

} // namespace
