/*
 * Checks the menu positions that MenuHandOver works out for a module: its column, its text line
 * and the line of pictures and symbols. No app runs here; the fixture writes the stage size and
 * factors straight into Scaler and puts a small layout table into AssetPool. A test calls stage
 * before it asks for a position, and records before one that depends on a layout record. Scaler
 * keeps its values from test to test, while the pool is emptied after each.
 */
#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include "app/core/Scaler.hpp"
#include "content/AssetPool.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "tests/support/DataFolder.hpp"
#include "tests/support/LayoutRecord.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using nlohmann::json;
using testsupport::layoutRecord;

// Slots on a stage of W x H with factors f and u, over a layout table of the test's own.
class MenuSlots : public testing::Test {
protected:
    void SetUp() override { testsupport::useFreshDataFolder("menu-slots"); }
    // Takes the layout table out again, so that the next test starts without records.
    void TearDown() override { AssetPool::ref().purge(); }

    // These are shared statics that nothing resets; factors left out go back to 1.
    static void stage(double W, double H, double f = 1, double u = 1) {
        Scaler::stageW = W;
        Scaler::stageH = H;
        Scaler::defaultCoordSpaceFactor = f;
        Scaler::uiCoordSpaceFactor = u;
    }
    static void records(const json& table) {
        AssetPool::ref().addObject("textures", std::make_shared<const json>(table));
    }
    // Modules <prefix>0, <prefix>1, ...; the listed ones close their page.
    static std::shared_ptr<Activity> activity(const std::string& actType, int count,
                                              std::vector<int> breaksAfter = {},
                                              const std::string& prefix = "a") {
        // The prefix starts the record names, as in cv-txt-a0 or cb-txt-b0, so it has to agree
        // with the tables passed to records.
        auto act = std::make_shared<Activity>("test", actType);
        act->txPrefix = actType == Activity::ACT_TYPE_COMBO ? "cb" : "cv";
        for (int i = 0; i < count; ++i) {
            // With 4 in the list, module 4 ends its page and module 5 opens the next one.
            bool brk = std::find(breaksAfter.begin(), breaksAfter.end(), i) != breaksAfter.end();
            act->modules.push_back(std::make_shared<Module>(prefix + std::to_string(i), act, brk));
        }
        return act;
    }
    static double x(const std::shared_ptr<Activity>& act, int i) {
        return MenuHandOver::centerXForMod(*act->modules[size_t(i)]);
    }
};

TEST_F(MenuSlots, ColumnsOfFullAndShortPagesAreCentredGroups) {
    // Pages: a0 a1 a2 | a3 a4 | a5
    auto act = activity(Activity::ACT_TYPE_CURSIVE_LETTERS, 6, {4});
    // A column is a third of the stage, and a short page is centred: at 900 two columns leave 150
    // on each side. The centre builds on the rounded left edge: at 1000 the third column starts at
    // 667, and 667 + 166.67 gives 834, where the unrounded 833.33 would give 833.
    struct Case {
        double W;
        int mod;
        double centre, leftEdge;
    } cases[] = {{1000, 0, 167, 0},  {1000, 1, 500, 333}, {1000, 2, 834, 667}, {900, 3, 300, 150},
                 {900, 4, 600, 450}, {1000, 5, 500, 333}, {1001, 2, 834, 667}, {1024, 1, 512, 341}};
    for (const auto& c : cases) {
        // Labels a failure with width and module in one number: 10002 is width 1000, module 2.
        SCOPED_TRACE(c.W * 10 + c.mod);
        stage(c.W, 768);
        // Place on the page and size of the page; a4 is at place 1 of 2.
        const int q = act->menuPagePosIndexForModule(*act->modules[size_t(c.mod)]);
        const int n = int(act->getModulesForMenuPageIndex(
                                 act->menuPageIndexForModule(*act->modules[size_t(c.mod)]))
                              .size());
        EXPECT_EQ(MenuHandOver::columnLeftX(q, n, 3), c.leftEdge);
        EXPECT_EQ(x(act, c.mod), c.centre);
    }
}

TEST_F(MenuSlots, AModuleThatNoPageHoldsSitsAtTheStageCentre) {
    // Half of 1001 is 500.5, so the expected 501 also shows that halves round up.
    stage(1001, 768);
    Module stray("zz", nullptr);
    auto act = activity(Activity::ACT_TYPE_CURSIVE_LETTERS, 3);
    // Knows its activity but is not in the activity's list, so no page holds it.
    Module outsider("a9", act);
    EXPECT_EQ(MenuHandOver::centerXForMod(nullptr), 501);
    EXPECT_EQ(MenuHandOver::centerXForMod(stray), 501);
    EXPECT_EQ(MenuHandOver::centerXForMod(outsider), 501);
}

TEST_F(MenuSlots, TextSitsOnItsBaseLineRaisedByTheUiLift) {
    const double H = 800, f = 1.25, u = 1.5;
    stage(1280, H, f, u);
    records({{"cv-txt-a0", layoutRecord({{"y", 520}})},
             {"cv-txt-a1", layoutRecord({{"y", 560.4}})},
             {"cb-txt-b0", layoutRecord({{"y", 520}})},
             {"cb-txt-b1", layoutRecord({{"y", 480}})}});
    auto letters = activity(Activity::ACT_TYPE_CURSIVE_LETTERS, 2);
    auto combos = activity(Activity::ACT_TYPE_COMBO, 2, {}, "b");
    // Gives 533.33 - 60 = 473.33. A letter's text with record y 520 lies right on it, at 473.
    const double base = 2 * H / 3 - 40 * u;
    EXPECT_EQ(MenuHandOver::txtYForMod(*letters->modules[0]), std::floor(base + 0.5));
    // The distance from 520 is scaled by f: 40.4 x 1.25 = 50.5, which makes 523.83 and so 524.
    EXPECT_EQ(MenuHandOver::txtYForMod(*letters->modules[1]), std::floor(base + 40.4 * f + 0.5));
    // Combos sit 64.5 art points higher, 80.625 on this stage: 392.71 becomes 393.
    EXPECT_EQ(MenuHandOver::txtYForMod(*combos->modules[0]), std::floor(base - 64.5 * f + 0.5));
    EXPECT_EQ(MenuHandOver::txtYForMod(*combos->modules[1]),
              std::floor(base - 64.5 * f - 40 * f + 0.5));
    // Complete or not, the slot stays.
    letters->modules[1]->setComplete(true);
    EXPECT_EQ(MenuHandOver::txtYForMod(*letters->modules[1]), std::floor(base + 40.4 * f + 0.5));
}

TEST_F(MenuSlots, SymbolAndPictureFollowTheThirdLine) {
    const double H = 775, f = 1.5;
    // The ui factor is 2 here, yet it has no part in the expected values: this line gets no lift.
    stage(1000, H, f, 2);
    // A record y of 208 lies on the line itself; 250 is 42 lower, and 42 x 1.5 = 63.
    records({{"cb-pic-b0", layoutRecord({{"y", 208}})}, {"cb-pic-b1", layoutRecord({{"y", 250}})}});
    auto combos = activity(Activity::ACT_TYPE_COMBO, 2, {}, "b");
    EXPECT_EQ(MenuHandOver::picY(), 258); // 258.33
    EXPECT_EQ(MenuHandOver::comboSymbolYForMod(*combos->modules[0]), 258);
    EXPECT_EQ(MenuHandOver::comboSymbolYForMod(*combos->modules[1]), 321); // 258.33 + 63
    stage(1000, 769.5);
    EXPECT_EQ(MenuHandOver::picY(), 257); // 256.5 rounds up
}

TEST_F(MenuSlots, WithoutAUsableRecordTheObjectGoesToTheBottomEdge) {
    // The half point shows that the fallback is the stage height as it is, without rounding.
    const double H = 768.5;
    stage(1024, H, 1.25, 1.5);
    auto letters = activity(Activity::ACT_TYPE_CURSIVE_LETTERS, 3);
    auto combos = activity(Activity::ACT_TYPE_COMBO, 3, {}, "b");
    json noY = layoutRecord();
    noY.erase("y");
    // The cases differ: a0 and b0 have no y, a1 has its y as a string, a2 and b1 have a record of
    // the other kind only, and b2 has none.
    records({{"cv-txt-a0", noY},
             {"cv-txt-a1", layoutRecord({{"y", "520"}})},
             {"cv-pic-a2", layoutRecord({{"y", 520}})},
             {"cb-pic-b0", noY},
             {"cb-txt-b1", layoutRecord({{"y", 208}})}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MenuHandOver::txtYForMod(*letters->modules[size_t(i)]), H) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MenuHandOver::comboSymbolYForMod(*combos->modules[size_t(i)]), H) << i;
    // No module at all ends at the same edge.
    EXPECT_EQ(MenuHandOver::txtYForMod(nullptr), H);
    EXPECT_EQ(MenuHandOver::comboSymbolYForMod(nullptr), H);
    // Now the whole table is gone, not just a record, and the answer stays the same.
    AssetPool::ref().purge();
    EXPECT_EQ(MenuHandOver::txtYForMod(*letters->modules[0]), H);
}

} // namespace
