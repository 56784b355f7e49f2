/*
 * Pins configuration constants and the string rules that settings pass through. Names, volumes and
 * colours are compared with literal values, so a change to one fails here until the expected value
 * is changed too. The other tests cover unset tracker ids, ad unit ids taken from config_settings,
 * and lists split at semicolons.
 */
#include "content/Config.hpp"
#include "content/ConfigSettings.hpp"
#include "content/Scenes.hpp"
#include "content/themes/AppTheme.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Config, ScaleFactorsRunFromOneToFiveInQuarters) {
    const auto& factors = Config::SUPPORTED_ASSET_MANAGER_SCALE_FACTORS;
    // Quarter steps are exact in binary, so plain equality works. A last factor of 5 means 17
    // entries, as 1 + 0.25 * 16 = 5.
    for (size_t i = 0; i < factors.size(); ++i)
        EXPECT_EQ(factors[i], 1 + 0.25 * i);
    EXPECT_EQ(factors.back(), 5);
}

TEST(Config, NamesKeepTheirSpellingAndValues) {
    // Other code and the pack are written against these exact names and texts.
    EXPECT_TRUE(Config::BG_MUSIC_LOOP_ENABED);
    EXPECT_EQ(Config::BG_MUSIC_LOOP_TRACK, "Toy_March_395777");
    // This needs a double constant: 0.1f widened to double is not equal to 0.1.
    EXPECT_EQ(Config::BG_MUSIC_VOLUME, 0.1);
    EXPECT_EQ(Config::BTN_SFX_NAME, "click");
    EXPECT_EQ(Config::BTN_SFX_VOLUME, 0.2);
    EXPECT_EQ(AppTheme::LOAD_SHEILD_COL, 0x000000u);
    EXPECT_EQ(AppTheme::LOAD_SHEILD_ALPHA, 0);
    EXPECT_EQ(AppTheme::INITIAL_BG_COL, 0x007A72u);
    EXPECT_EQ(Config::AD_PAGE_LOADS_PER_FIRST_INTERSTITIAL, -1);
    EXPECT_EQ(Config::AD_PAGE_LOADS_PER_INTERSTITIAL, 3);
    // Prefix, number and suffix join into the ending found in atlas file names such as global~2x.
    EXPECT_EQ(Config::SCALE_VARIANT_PREFIX + "2" + Config::SCALE_VARIANT_SUFFIX, "~2x");
    EXPECT_EQ(Scenes::FIRST_SCENE, Scenes::SCENE_SPLASH);
    EXPECT_EQ(Scenes::SCENE_CURSIVE_MENU.name(), "CursiveMenu");
}

TEST(Config, TrackerIdWithXxInAnyCaseIsUnset) {
    EXPECT_FALSE(Config::isTrackerIdSet("UA-XXXXXXXX-X"));
    EXPECT_FALSE(Config::isTrackerIdSet("UA-12xx-1"));
    EXPECT_FALSE(Config::isTrackerIdSet("G-1Xx2"));
    EXPECT_TRUE(Config::isTrackerIdSet("UA-12345678-1"));
    // A digit separates the two X's, so no xx pair occurs and the id counts as set.
    EXPECT_TRUE(Config::isTrackerIdSet("UA-X1X-1"));
}

TEST(Config, UnitIdsAreTheOperatorsOutsideTestMode) {
    // The comparisons hold for a build with test mode off, so any other build stops here.
    static_assert(!Config::ADMOB_DEBUG_TEST_MODE);
    EXPECT_EQ(Config::ADMOB_AND_BANNER_UNIT_ID, config_settings::ADMOB_AND_BANNER_UNIT_ID);
    EXPECT_EQ(Config::ADMOB_AND_INTERSTITIAL_UNIT_ID,
              config_settings::ADMOB_AND_INTERSTITIAL_UNIT_ID);
    EXPECT_EQ(Config::ADMOB_IOS_BANNER_UNIT_ID, config_settings::ADMOB_IOS_BANNER_UNIT_ID);
    EXPECT_EQ(Config::ADMOB_IOS_INTERSTITIAL_UNIT_ID,
              config_settings::ADMOB_IOS_INTERSTITIAL_UNIT_ID);
}

TEST(Config, SettingListsSplitAtSemicolons) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Config::splitSettingList(""), List{});
    EXPECT_EQ(Config::splitSettingList("a1"), List{"a1"});
    // The outer brackets stop the macro from taking the comma between the items as its own.
    EXPECT_EQ(Config::splitSettingList("a1;b2"), (List{"a1", "b2"}));
    // Leading, doubled and trailing semicolons add no empty items.
    EXPECT_EQ(Config::splitSettingList(";a1;;b2;"), (List{"a1", "b2"}));
}

} // namespace
