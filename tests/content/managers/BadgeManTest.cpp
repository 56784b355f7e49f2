/*
 * Checks how completed modules turn into earned badges, and in what order the badge pictures are
 * listed. The Badges tests complete modules through AppMan's activities and then ask BadgeMan,
 * which answers from the completion count of the activity that holds a given module key. Both
 * managers are singletons, so a fresh data folder is set up before a test reaches for them. The
 * BadgeArt tests need no progress: they hand layer names to BadgeMan directly or through the asset
 * pool.
 */
#include "content/managers/BadgeMan.hpp"

#include "app/core/Scaler.hpp"
#include "content/AssetPool.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/CursiveModule.hpp"
#include "tests/support/DataFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace {

class Badges : public testing::Test {
protected:
    void SetUp() override {
        testsupport::useFreshDataFolder("badges");
        Scaler::stageW = 1024;
        Scaler::stageH = 768;
        Scaler::defaultCoordSpaceFactor = 1;
    }
    static Activity& activity(const std::string& key) { return *AppMan::ref().activityForKey(key); }
    // Completes the first n modules of an activity; tracing modules get a drawing.
    static void completeFirst(Activity& act, size_t n) {
        // Starts from module 0 on every call, so 3 and then 4 leaves four modules complete, not
        // seven. The index is unchecked: n may not exceed modules.size().
        for (size_t i = 0; i < n; ++i) {
            act.modules[i]->setComplete(true);
            // The cast gives null for other kinds of module. The drawing's 1024 x 768 and factor 1
            // equal the Scaler values from SetUp.
            if (auto t = std::dynamic_pointer_cast<CursiveModule>(act.modules[i]))
                t->setPlotData(PlotData::plotDataWithProps(5, 1, 1024, 768, 1));
        }
    }
    static std::vector<int> earned() {
        std::vector<int> out;
        // Walks the badge indices upwards, so the result is sorted and can be compared with a
        // plain list.
        for (int i = 0; i < 23; ++i)
            if (BadgeMan::ref().isBadgeEarned(i)) out.push_back(i);
        return out;
    }
};

} // namespace

TEST_F(Badges, EarnedAtEachThresholdOfAnActivity) {
    Activity& consonants = activity("cursive-consonant");
    // Badge indices 5 to 11; thresholds 1, 5, 12, 19, 26, 31, 36.
    const std::pair<size_t, int> steps[] = {{0, -1}, {1, 5},  {4, 5},   {5, 6},   {12, 7}, {18, 7},
                                            {19, 8}, {26, 9}, {31, 10}, {35, 10}, {36, 11}};
    size_t done = 0;
    // Counts rise from step to step and done carries over, so a step completes just the
    // difference: going from 5 to 12 adds modules 5 to 11.
    for (auto [count, latest] : steps) {
        for (; done < count; ++done)
            consonants.modules[done]->setComplete(true);
        SCOPED_TRACE(count);
        EXPECT_EQ(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("c20"),
                  latest);
        std::vector<int> want;
        // A latest index of -1 leaves the list empty; 7 gives 5, 6, 7, which also shows that no
        // other activity's badge came along.
        for (int i = 5; i <= latest; ++i)
            want.push_back(i);
        EXPECT_EQ(earned(), want);
        const auto& t = consonants.badgeAttainCounts;
        // A new badge is reported only while the count sits exactly on a threshold: true at 12,
        // false at 18, although badge 7 is still the latest. The key asked about stays the same
        // throughout, so the answer follows the count, not the module.
        bool onThreshold = std::find(t.begin(), t.end(), unsigned(count)) != t.end();
        EXPECT_EQ(BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment("c10"), onThreshold);
    }
}

TEST_F(Badges, VowelsAndWordsAcrossTheirRanges) {
    completeFirst(activity("cursive-vowel"), 3);
    EXPECT_EQ(earned(), (std::vector<int>{0, 1}));
    EXPECT_EQ(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("c47"), 1);
    // Three is itself a threshold here. With the fourth module below, the answer turns false while
    // the latest badge stays 1.
    EXPECT_TRUE(BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment("c00"));
    completeFirst(activity("cursive-vowel"), 4);
    EXPECT_EQ(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("c47"), 1);
    EXPECT_FALSE(BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment("c00"));

    completeFirst(activity("cloze"), 15);
    EXPECT_EQ(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("z07"), 22);
    EXPECT_EQ(earned(), (std::vector<int>{0, 1, 19, 20, 21, 22}));
    // Indices outside 0 to 22 answer false instead of throwing.
    EXPECT_FALSE(BadgeMan::ref().isBadgeEarned(23));
    EXPECT_FALSE(BadgeMan::ref().isBadgeEarned(-1));
}

TEST_F(Badges, ResetTakesBadgesAwayAndTheFirstCompletionEarnsAgain) {
    for (const auto& act : AppMan::ref().activities)
        completeFirst(*act, act->modules.size());
    EXPECT_EQ(earned().size(), 23u);
    AppMan::ref().clearPersistantData();
    EXPECT_TRUE(earned().empty());
    // The reset must bring the count down to zero, or this one completion would not land on the
    // first threshold again.
    completeFirst(activity("cursive-vowel"), 1);
    EXPECT_TRUE(BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment("c00"));
    EXPECT_EQ(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("c00"), 0);
}

TEST_F(Badges, ATracingModuleBackToIncompleteAtStartTakesItsBadge) {
    // Drawings made on a narrower window: only d00's fits this stage.
    for (const char* key : {"d00", "d01", "d02", "d03", "d04"}) {
        // The stores are filled before this test first calls AppMan, because a module reads its
        // completion and drawing when it is built.
        runtime::NamedStore store(std::string("mod-22-").append(key));
        // 1000 is 24 points off the stage width, so d01 to d04 go back to incomplete at start.
        // Were they accepted, five modules would be complete and badge 13 earned as well.
        double w = std::string(key) == "d00" ? 1024 : 1000;
        store.set("complete", true);
        store.set("plotData",
                  runtime::StoredObjectPtr(PlotData::plotDataWithProps(5, 1, w, 768, 1)));
    }
    EXPECT_EQ(activity("cursive-drawing").totalModsComplete(), 1u);
    EXPECT_TRUE(BadgeMan::ref().isBadgeEarned(12));
    EXPECT_FALSE(BadgeMan::ref().isBadgeEarned(13)); // would need 5
}

TEST_F(Badges, UnknownModuleIsAWiringError) {
    // An unknown key throws rather than giving -1, since -1 already means an activity with no
    // badge yet.
    EXPECT_THROW(BadgeMan::ref().latestAttainedBadgeIndexForActivityAssociatedWithModule("c48"),
                 std::invalid_argument);
    EXPECT_THROW(BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment("x"),
                 std::invalid_argument);
}

TEST(BadgeArt, OrderIsFixedWhateverTheListedOrder) {
    std::vector<std::string> names;
    for (int art = 0; art < 23; ++art)
        for (const char* end : {"-0", "-1"})
            names.push_back(std::string("badge-").append(std::to_string(art)).append(end));
    // Not a badge layer: it has to be passed over without disturbing the order.
    names.push_back("badges-title");
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    BadgeMan::ref().orderBadgeTxs(names);
    // The position is the badge index and the value the picture number: badge 3 shows badge-21-1.
    // indexFromTx gives back that 21, not 3.
    const int art[] = {13, 3, 9, 21, 5,  6, 16, 17, 0, 22, 8, 12,
                       11, 1, 7, 10, 20, 4, 15, 14, 2, 19, 18};
    ASSERT_EQ(BadgeMan::ref().totalBadges(), 23u);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(BadgeMan::ref().badgeTxs[size_t(i)],
                  std::string("badge-").append(std::to_string(art[i])).append("-1"));
        EXPECT_EQ(BadgeMan::indexFromTx(BadgeMan::ref().badgeTxs[size_t(i)]), art[i]);
    }
    // Picture 18 comes last in the order, so the gap is noticed only if the lookup runs through to
    // badge 22.
    names.erase(std::find(names.begin(), names.end(), "badge-18-1"));
    EXPECT_THROW(BadgeMan::ref().orderBadgeTxs(names), std::runtime_error);
}

TEST(BadgeArt, OrderComesFromThePoolsLayerListOfBadgesPsd) {
    EXPECT_THROW(BadgeMan::ref().onCoreAssetsLoaded(), std::runtime_error); // not loaded yet
    nlohmann::json list = nlohmann::json::array();
    // Listed backwards and with -1 ahead of -0, so the order seen below cannot come from the list
    // itself.
    for (int art = 22; art >= 0; --art)
        for (const char* end : {"-1", "-0"})
            list.push_back(std::string("badge-").append(std::to_string(art)).append(end));
    nlohmann::json tags = {{"badges.psd", list}, {"home.psd", {"home-bg"}}};
    AssetPool::ref().addObject("textureTags", std::make_shared<const nlohmann::json>(tags));
    BadgeMan::ref().onCoreAssetsLoaded();
    ASSERT_EQ(BadgeMan::ref().totalBadges(), 23u);
    EXPECT_EQ(BadgeMan::ref().badgeTxs.front(), "badge-13-1");
    EXPECT_EQ(BadgeMan::ref().badgeTxs.back(), "badge-18-1");
}

TEST(BadgeArt, NumberAndNotEarnedName) {
    EXPECT_EQ(BadgeMan::indexFromTx("badge-13-1"), 13);
    EXPECT_EQ(BadgeMan::indexFromTx("badge-0-0"), 0);
    EXPECT_EQ(BadgeMan::indexFromTx("badge-x-1"), -1);
    EXPECT_EQ(BadgeMan::indexFromTx("badge"), -1);
    EXPECT_EQ(BadgeMan::offTxFromTx("badge-13-1"), "badge-13-0");
    EXPECT_EQ(BadgeMan::offTxFromTx("badge-7-1"), "badge-7-0");
}
