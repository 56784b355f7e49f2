/*
 * Checks the named easing curves against a table of known values, and the registry that hands them
 * out. Each table row becomes a test of its own that looks its curve up by name and samples it at
 * four points; the tests after it cover unknown names, custom curves and replacement.
 */
#include "platform/display/Transitions.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace display {
namespace {

// A curve's name and its values at a quarter and at half of the way. For easeIn, the cube, that is
// 0.25³ = 0.015625 and 0.5³ = 0.125.
struct EasingCase {
    const char* name;
    double atQuarter;
    double atHalf;
};

// Values worked out by hand from each curve's formula.
constexpr EasingCase kCases[] = {
    {"linear", 0.25, 0.5},
    {"easeIn", 0.015625, 0.125},
    {"easeOut", 0.578125, 0.875},
    {"easeInOut", 0.0625, 0.5},
    {"easeOutIn", 0.4375, 0.5},
    {"easeInQuad", 0.0625, 0.25},
    {"easeOutQuad", 0.4375, 0.75},
    {"easeInOutQuad", 0.125, 0.5},
    {"easeInCubic", 0.015625, 0.125},
    {"easeOutCubic", 0.578125, 0.875},
    {"easeInOutCubic", 0.0625, 0.5},
    {"easeInBack", -0.0641365625, -0.0876975},
    {"easeOutBack", 0.8174096875, 1.0876975},
    {"easeInOutBack", -0.04384875, 0.5},
    {"easeOutInBack", 0.5438487500, 0.5},
    {"easeInElastic", -0.005524271728019903, -0.015625},
    {"easeOutElastic", 0.9116116523516816, 1.015625},
    {"easeInOutElastic", -0.0078125, 0.5},
    {"easeInBounce", 0.02734375, 0.234375},
    {"easeOutBounce", 0.47265625, 0.765625},
    {"easeInOutBounce", 0.1171875, 0.5},
    {"easeInExpo", 0.005524271728019903, 0.03125},
    {"easeOutExpo", 0.8232233047033631, 0.96875},
    {"easeInOutExpo", 0.015625, 0.5},
};

// GoogleTest finds this through the argument's namespace and prints the name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const EasingCase& c, std::ostream* os) {
    *os << c.name;
}

class EasingTable : public testing::TestWithParam<EasingCase> {};

TEST_P(EasingTable, MatchesHandValuesAndEndsExactly) {
    const auto& c = GetParam();
    const auto& ease = Transitions::get(c.name);
    // The start must be exact as well, so a tween begins at its start value even for curves that
    // dip below 0 or use powers.
    EXPECT_EQ(ease(0.0), 0.0);
    EXPECT_NEAR(ease(0.25), c.atQuarter, 1e-12);
    EXPECT_NEAR(ease(0.5), c.atHalf, 1e-12);
    // Exactly 1: a tween's last step must land on its end value.
    EXPECT_EQ(ease(1.0), 1.0);
}

// The curve's name becomes the end of the test's name, so names in the table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Builtin, EasingTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transitions, UnknownNameRaisesErrorNamingIt) {
    // Caught by hand because the message is checked too: it must quote the name that was asked
    // for.
    try {
        Transitions::get("easeSideways");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"easeSideways\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Transitions::has("easeSideways"));
}

TEST(Transitions, RegistersCustomAndReplacesExisting) {
    Transitions::registerTransition("half", [](double r) { return r / 2; });
    EXPECT_DOUBLE_EQ(Transitions::get("half")(0.5), 0.25);

    // Registering a known name again replaces its curve, as app start-up does for the expo set.
    Transitions::registerTransition("easeInExpo", [](double r) { return r; });
    EXPECT_DOUBLE_EQ(Transitions::get("easeInExpo")(0.25), 0.25);
    // An empty function is refused when it is registered, not later when a tween first calls it.
    EXPECT_THROW(Transitions::registerTransition("empty", nullptr), std::invalid_argument);
}

} // namespace
} // namespace display
