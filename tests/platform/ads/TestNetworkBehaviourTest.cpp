/*
 * Checks how a comma-separated text of name=value settings becomes the behaviour of a scripted ad
 * network. One test reads good texts field by field; the other passes bad ones to the parser and
 * again through the --ads option, which must refuse them with its own error type.
 */
#include "platform/ads/TestNetworkBehaviour.hpp"

#include "platform/runtime/Options.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using ads::TestNetworkBehaviour;

TEST(TestNetworkBehaviour, ReadsEverySetting) {
    auto b = TestNetworkBehaviour::parse("consent=required,consent-update=fail,form=fail,"
                                         "banner=3,interstitial=3/2/fill,play-services=fixable,"
                                         "delay=1.5");
    EXPECT_TRUE(b.consentRequired);
    EXPECT_TRUE(b.consentUpdateFails);
    // form=fail leaves the form available and fails only its load, while form=none further down
    // takes the form away.
    EXPECT_TRUE(b.consentFormAvailable);
    EXPECT_TRUE(b.consentFormLoadFails);
    EXPECT_EQ(b.bannerOutcomes, std::vector<int>{3});
    // Slashes separate successive outcomes, and the word fill is stored as 0: 3/2/fill becomes {3,
    // 2, 0}.
    EXPECT_EQ(b.interstitialOutcomes, (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(b.playServices, ads::PlayServices::MissingFixable);
    EXPECT_DOUBLE_EQ(b.delay, 1.5);
    EXPECT_FALSE(TestNetworkBehaviour::parse("off").supported);
    EXPECT_FALSE(TestNetworkBehaviour::parse("form=none").consentFormAvailable);
    EXPECT_FALSE(TestNetworkBehaviour::parse("interstitial=unsupported").interstitialsSupported);
}

TEST(TestNetworkBehaviour, RefusesWhatItDoesNotKnow) {
    for (const std::string text : {"consent=maybe", "banner=", "banner=fill/x", "banner=-3",
                                   "delay=soon", "delay=-1", "colour=red", "consent", "form=2"}) {
        EXPECT_THROW(TestNetworkBehaviour::parse(text), std::invalid_argument) << text;
        EXPECT_THROW(runtime::parseOptions(std::vector<std::string>{"--ads", text}),
                     runtime::UsageError)
            << text;
    }
    // A good text passes through the options unchanged, still as text.
    EXPECT_EQ(runtime::parseOptions(std::vector<std::string>{"--ads", "banner=3"}).ads, "banner=3");
}
