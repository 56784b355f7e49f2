/*
 * Checks that issuing a warning stays quiet and that the text puts a non-zero id in brackets.
 */
#include "app/utils/Warning.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Warning, IssueIsSilentWithTheSwitchOff) {
    // With the switch on, the build stops here.
    static_assert(!Warning::THROW_ERROR_FOR_RELEASE_BUILD);
    EXPECT_NO_THROW(Warning::issue("Texture not found", 3));
    EXPECT_NO_THROW(Warning::issue());
}

TEST(Warning, ErrorTextCarriesTheIdOnlyWhenGiven) {
    EXPECT_EQ(Warning::errorText("Bad record", 12), "WARNING: Bad record (12)");
    EXPECT_EQ(Warning::errorText("Bad record", 0), "WARNING: Bad record ");
    EXPECT_EQ(Warning::errorText("", 0), "WARNING:  ");
}

} // namespace
