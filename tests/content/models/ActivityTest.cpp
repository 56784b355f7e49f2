/*
 * Checks how an activity lays its modules out on menu pages, measures progress and records badge
 * thresholds. Page and column are worked out from the order of the modules and their page-break
 * flags, while progress and the next module to do come from their completion state. The modules
 * are built by hand here, in a fresh data folder, so they start incomplete.
 */
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"

#include "tests/support/DataFolder.hpp"

#include <gtest/gtest.h>

namespace {

// prefix and a number, built without the temporary that upsets -Wrestrict.
std::string numbered(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

class ActivityPaging : public testing::Test {
protected:
    void SetUp() override { testsupport::useFreshDataFolder("activity"); }
    // Modules a0, a1, ...; the listed ones close their page.
    static std::shared_ptr<Activity> withModules(int count, std::vector<int> breaksAfter = {}) {
        auto act = std::make_shared<Activity>("test", Activity::ACT_TYPE_COMBO);
        for (int i = 0; i < count; ++i) {
            // The flag belongs to the module that ends a page: breaksAfter {1} makes a1 the last
            // on its page and a2 the first on the next.
            bool brk = std::find(breaksAfter.begin(), breaksAfter.end(), i) != breaksAfter.end();
            act->modules.push_back(std::make_shared<Module>(numbered("a", i), act, brk));
        }
        return act;
    }
    static std::vector<std::string> keysOnPage(const Activity& act, int page) {
        std::vector<std::string> keys;
        for (const auto& m : act.getModulesForMenuPageIndex(page))
            keys.push_back(m->key);
        return keys;
    }
};

} // namespace

TEST_F(ActivityPaging, PagesCloseAfterThreeModulesOrAPageBreak) {
    auto act = withModules(7, {1});
    // Pages: a0 a1 | a2 a3 a4 | a5 a6
    EXPECT_EQ(act->menuPageCount(), 3);
    // The break after a1 closes page 0 with two modules, a2 to a4 fill page 1, and a5 and a6 form
    // a last page that is not full. Columns start from 0 again on each page.
    const int pages[] = {0, 0, 1, 1, 1, 2, 2};
    const int columns[] = {0, 1, 0, 1, 2, 0, 1};
    for (int i = 0; i < 7; ++i) {
        const std::string key = numbered("a", i);
        EXPECT_EQ(act->menuPageIndexForModule(key), pages[i]) << key;
        EXPECT_EQ(act->menuPagePosIndexForModule(key), columns[i]) << key;
        EXPECT_EQ(act->menuPageIndexForModule(*act->modules[i]), pages[i]) << key;
        EXPECT_EQ(act->menuPagePosIndexForModule(*act->modules[i]), columns[i]) << key;
    }
    EXPECT_EQ(keysOnPage(*act, 1), (std::vector<std::string>{"a2", "a3", "a4"}));
    EXPECT_EQ(keysOnPage(*act, 2), (std::vector<std::string>{"a5", "a6"}));
    // A page number past the end or below zero gives an empty list, not an error.
    EXPECT_TRUE(keysOnPage(*act, 3).empty());
    EXPECT_TRUE(keysOnPage(*act, -1).empty());
}

TEST_F(ActivityPaging, ModulesTheActivityDoesNotHoldHaveNoPlace) {
    auto act = withModules(3);
    Module stranger("zz", nullptr);
    EXPECT_EQ(act->menuPageIndexForModule("zz"), -1);
    EXPECT_EQ(act->menuPagePosIndexForModule("zz"), -1);
    // The lookup by module object answers -1 as well, so callers must test for it before using the
    // result as an index.
    EXPECT_EQ(act->menuPageIndexForModule(stranger), -1);
    EXPECT_EQ(act->menuPagePosIndexForModule(stranger), -1);
    EXPECT_EQ(act->getModuleByKey("zz"), nullptr);
    EXPECT_EQ(act->getModuleIndexByKey("a2"), 2);
    EXPECT_EQ(withModules(0)->menuPageCount(), 0);
}

TEST_F(ActivityPaging, ProgressAndNextIncompleteFollowCompletion) {
    auto act = withModules(4);
    EXPECT_EQ(act->progress(), 0);
    EXPECT_EQ(act->nextIncompleteModule(), act->modules[0]);
    act->modules[0]->setComplete(true);
    // Completed out of order on purpose: the next incomplete module is then a1, the first gap in
    // the list, not a3 behind the last completed one.
    act->modules[2]->setComplete(true);
    EXPECT_EQ(act->totalModsComplete(), 2u);
    EXPECT_DOUBLE_EQ(act->progress(), 0.5);
    EXPECT_EQ(act->nextIncompleteModule(), act->modules[1]);
    act->modules[1]->setComplete(true);
    act->modules[3]->setComplete(true);
    EXPECT_EQ(act->progress(), 1.0);
    EXPECT_EQ(act->nextIncompleteModule(), nullptr);
    // With no modules the share would be 0 / 0, so the result has to be a plain 0.
    EXPECT_EQ(withModules(0)->progress(), 0);
}

TEST_F(ActivityPaging, BadgeCountsAreTheModuleCountWhenRegistered) {
    auto act = std::make_shared<Activity>("test", Activity::ACT_TYPE_CLOZE);
    for (int i = 0; i < 4; ++i) {
        act->modules.push_back(std::make_shared<Module>(numbered("b", i), act));
        // Registers how many modules are there at that moment, so the call has to follow the push:
        // after b0 it records 1, after b3 it records 4. Called before the push it would record 0
        // and 3.
        if (i == 0 || i == 3) act->registerBadgeCount();
    }
    EXPECT_EQ(act->badgeAttainCounts, (std::vector<unsigned>{1, 4}));
    EXPECT_EQ(act->totalBadges(), 2u);
}
