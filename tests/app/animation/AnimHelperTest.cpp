/*
 * Checks how skeleton animations are spawned and lined up with layout records on a device whose
 * scale factor is not 1. The fixture puts a small skeleton and its atlas into a scene's manager
 * and one record into the global pool. The tests then compare slot bounds, record bounds and final
 * positions with values worked out from Scaler. Missing slots or records leave an animation where
 * it is, while missing files raise an error.
 */
#include "app/animation/AnimHelper.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "content/AssetPool.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/LayoutRecord.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::json;
using namespace testsupport;

// A skeleton in art pixels: "part" shows a 40 x 20 image whose top-left corner lies at
// (1024, 768); "empty" shows nothing; "mark" shows a point.
json skeletonDoc() {
    // The part's centre is the bone plus the attachment offset: (1000 + 44, 700 + 78) = (1044,
    // 778). Taking off half of 40 x 20 gives the corner (1024, 768). The slot "empty" has an
    // attachment on offer but none selected.
    return json::parse(R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1000, "y": 700}],
      "slots": [{"name": "part", "bone": "arm", "attachment": "part"},
                {"name": "empty", "bone": "root"},
                {"name": "mark", "bone": "root", "attachment": "mark"}],
      "attachments": {
        "part": {"part": {"texture": "hero-part", "x": 44, "y": 78, "width": 40, "height": 20}},
        "empty": {"other": {"texture": "hero-part", "width": 4, "height": 4}},
        "mark": {"mark": {"type": "point", "x": 5, "y": 5}}
      },
      "animations": {"wave": {"duration": 1}}
    })");
}

// A tablet (its board is scaled, so factors show), the atlas "hero" and the skeleton "hero"
// in a scene's manager, and records in the global pool.
class AnimHelperTest : public testing::Test {
protected:
    // The order matters: the runtime must know the assets folder before the atlas is queued, and
    // the device must be measured before the factor is read.
    void SetUp() override {
        runtime::Options o;
        o.headless = true;
        o.assetsDir = freshTempDir("anim-assets");
        runtime::Runtime::ref().init(o);
        measureDevice("tablet");
        f = Scaler::defaultCoordSpaceFactor;
        // No companion "-ui" atlas is written; the manager skips a missing one.
        for (const char* v : {"1", "2"})
            writeAtlas(o.assetsDir + "/textureatlases", std::string("hero~") + v + "x",
                       {"hero-part"});
        assets.enqueueTextureAtlas("textureatlases", "hero");
        assets.loadQueue([](double) {});
        assets.addObject("hero", std::make_shared<const json>(skeletonDoc()));
        json records = json::object();
        // The record's x and y are the centre of the art, so its left edge is 150 - 50 = 100 and
        // its top edge 300 - 25 = 275. The tests below use these numbers.
        records["anim-hero-part"] =
            layoutRecord({{"x", 150}, {"y", 300}, {"width", 100}, {"height", 50}});
        AssetPool::ref().addObject("textures", std::make_shared<const json>(records));
    }
    std::shared_ptr<skeleton::SkeletonAnimation> spawn() {
        return AnimHelper::spawnAnim("hero", assets, "hero");
    }
    AssetMan assets;
    double f = 1;
};

TEST_F(AnimHelperTest, SpawnsNamedAtTheOriginInArtPointsTimesTheFactor) {
    // With a factor of 1, a forgotten multiplication would go unnoticed.
    ASSERT_NE(f, 1);
    auto anim = spawn();
    EXPECT_EQ(anim->name(), "hero");
    EXPECT_EQ(anim->x(), 0);
    EXPECT_EQ(anim->y(), 0);
    auto bounds = AnimHelper::boundsForSlot(anim->skeleton(), "part");
    ASSERT_TRUE(bounds);
    // Art pixels are halved to points and then scaled: 1024 / 2 = 512, 768 / 2 = 384, and the 40 x
    // 20 image becomes 20 x 10.
    EXPECT_NEAR(bounds->x, 512 * f, 1e-3);
    EXPECT_NEAR(bounds->y, 384 * f, 1e-3);
    EXPECT_NEAR(bounds->width, 20 * f, 1e-3);
    EXPECT_NEAR(bounds->height, 10 * f, 1e-3);
}

TEST_F(AnimHelperTest, AnswersForTheSkeletonsAnimations) {
    auto anim = spawn();
    EXPECT_TRUE(AnimHelper::animExists(*anim, "wave"));
    EXPECT_FALSE(AnimHelper::animExists(*anim, "jump"));
}

// Three different reasons for no bounds: nothing attached, an attachment that is a point, and a
// slot that does not exist.
TEST_F(AnimHelperTest, SlotsWithoutAnImageHaveNoBounds) {
    auto anim = spawn();
    for (const char* slot : {"empty", "mark", "nowhere"})
        EXPECT_FALSE(AnimHelper::boundsForSlot(anim->skeleton(), slot)) << slot;
}

TEST_F(AnimHelperTest, ArtBoundsFollowTheRecordAndAlignment) {
    auto centred = AnimHelper::artBoundsForTx("anim-hero-part");
    ASSERT_TRUE(centred);
    EXPECT_DOUBLE_EQ(centred->x, Scaler::transX(100, "C"));
    // Centre is the default alignment. Here the centre line is transformed first and the scaled
    // half height, 50 / 2 = 25, taken off afterwards; the top-aligned case below transforms the
    // edge 275 directly.
    EXPECT_DOUBLE_EQ(centred->y, Scaler::transY(300, "C") - 25 * f);
    EXPECT_DOUBLE_EQ(centred->width, 100 * f);
    auto left = AnimHelper::artBoundsForTx("anim-hero-part", "L", "T");
    EXPECT_DOUBLE_EQ(left->x, Scaler::transX(100, "L"));
    EXPECT_DOUBLE_EQ(left->y, Scaler::transY(275, "T"));
    EXPECT_FALSE(AnimHelper::artBoundsForTx("no-such-record"));
}

TEST_F(AnimHelperTest, SlotArtLandsOnTheRecordsArt) {
    auto anim = spawn();
    AnimHelper::positionSkelBySlotToTx(*anim, "anim-hero-part", "part");
    auto bounds = AnimHelper::boundsForSlot(anim->skeleton(), "part");
    // Slot bounds do not include the animation's own position, so it is added before comparing
    // with the record's top-left corner, (100, 275).
    EXPECT_NEAR(anim->x() + bounds->x, Scaler::transX(100, "C"), 1e-6);
    EXPECT_NEAR(anim->y() + bounds->y, Scaler::transY(275, "C"), 1e-6);
}

// A slot without an image, or an unknown record for either call, is a silent no-op: the animation
// stays at the origin where it was spawned.
TEST_F(AnimHelperTest, NothingMovesWithoutASlotImageOrARecord) {
    auto anim = spawn();
    AnimHelper::positionSkelBySlotToTx(*anim, "anim-hero-part", "empty");
    AnimHelper::positionSkelBySlotToTx(*anim, "no-such-record", "part");
    AnimHelper::positionSkelToTx(*anim, "no-such-record");
    EXPECT_EQ(anim->x(), 0);
    EXPECT_EQ(anim->y(), 0);
}

// Unlike slot positioning, this ignores the skeleton's contents and puts its origin on the
// record's own point, (150, 300).
TEST_F(AnimHelperTest, OriginGoesToTheRegistrationPoint) {
    auto anim = spawn();
    AnimHelper::positionSkelToTx(*anim, "anim-hero-part");
    EXPECT_DOUBLE_EQ(anim->x(), Scaler::transX(150, "C"));
    EXPECT_DOUBLE_EQ(anim->y(), Scaler::transY(300, "C"));
}

// A manager without the files fails even for a valid name. The message must name the missing file,
// so that a load error can be traced to it.
TEST_F(AnimHelperTest, SpawningWithoutTheFilesRaisesNamingThem) {
    AssetMan empty;
    EXPECT_THROW(AnimHelper::spawnAnim("hero", empty, "hero"), std::runtime_error);
    try {
        AnimHelper::spawnAnim("ghost", assets, "hero");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ghost.json"), std::string::npos) << e.what();
    }
}

} // namespace
