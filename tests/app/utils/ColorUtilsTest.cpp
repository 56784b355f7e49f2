/*
 * Checks colour blending and the parsing of hex colour text in ColorUtils. Blending treats each
 * 8-bit channel separately, cuts fractions and keeps results within the channel.
 */
#include "app/utils/ColorUtils.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Fractions are dropped, not rounded: half of 255 is 127.5 and gives 0x7F. In the last case 255
// times 0.75 is 191.25 and gives 0xBF.
TEST(ColorUtils, InterpolationCutsEachChannel) {
    EXPECT_EQ(ColorUtils::interpolateColor(0x000000, 0xFFFFFF, 0.5), 0x7F7F7Fu);
    EXPECT_EQ(ColorUtils::interpolateColor(0x007A72, 0xF98526, 0), 0x007A72u);
    EXPECT_EQ(ColorUtils::interpolateColor(0x007A72, 0xF98526, 1), 0xF98526u);
    // Channels stay apart: alpha and blue move on their own.
    EXPECT_EQ(ColorUtils::interpolateColor(0xFF0000FF, 0x00000000, 0.25), 0xBF0000BFu);
}

// At 1.2 red would reach 306 and green -51; they stop at 255 and 0, so neither spills into a
// neighbouring channel.
TEST(ColorUtils, OvershootStaysWithinEachChannel) {
    EXPECT_EQ(ColorUtils::interpolateColor(0x00FF00, 0xFF0000, 1.2), 0xFF0000u);
    EXPECT_EQ(ColorUtils::interpolateColor(0x00FF00, 0xFF0000, -0.2), 0x00FF00u);
}

struct HexCase {
    std::string text;
    std::uint32_t expected;
    friend std::ostream& operator<<(std::ostream& os, const HexCase& c) {
        return os << '"' << c.text << '"';
    }
};

class ColFromHexStr : public testing::TestWithParam<HexCase> {};

TEST_P(ColFromHexStr, ReadsSixDigitsAfterAnOptionalPrefix) {
    EXPECT_EQ(ColorUtils::colFromHexStr(GetParam().text), GetParam().expected) << GetParam().text;
}

// Text that does not leave exactly six characters after one prefix gives 0xFF3300; the capital X
// is not accepted as a prefix. Six characters with a non-hex one among them, such as G or a space,
// give 0 instead.
INSTANTIATE_TEST_SUITE_P(Texts, ColFromHexStr,
                         testing::Values(HexCase{"#F27575", 0xF27575},
                                         HexCase{"0xf27575", 0xF27575}, HexCase{"f27575", 0xF27575},
                                         HexCase{"#fff", 0xFF3300}, HexCase{"0XF27575", 0xFF3300},
                                         HexCase{"", 0xFF3300}, HexCase{"#0xF27575", 0xFF3300},
                                         HexCase{"F2757G", 0}, HexCase{"#12 456", 0},
                                         HexCase{"000000", 0}, HexCase{"FFFFFF", 0xFFFFFF}));

} // namespace
