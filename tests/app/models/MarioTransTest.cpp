/*
 * Checks the iris transition in two steps: first the values a MarioTrans computes or copies on its
 * own, then whole scene changes run through Navi. For the scene changes a NaviRig supplies the
 * root and the test scenes, and steps the frames. The tests follow the iris object on top of the
 * root, the alpha of both scenes and the colour plane, then check that neither layers nor progress
 * listeners are left behind. The tunnel kind shrinks a hole over the leaving scene, while the spot
 * kind shrinks a disc that uncovers the arriving one.
 */
#include "app/models/MarioTrans.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/IrisPlane.hpp"
#include "platform/display/Canvas.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tween.hpp"
#include "tests/support/NaviRig.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::NaviRig;

// Three different colours, so the colour plane's value tells which scene it currently follows.
constexpr std::uint32_t COL_A = 0x224488, COL_B = 0x884422, COL_M = 0x446688;

Navi& navi() {
    return Navi::ref();
}

// The radius is the distance from the centre to the farthest stage corner. For (-100, 900) that is
// the corner (1024, 0), which is 1124 across and 900 up.
TEST(MarioTransCircle, StartsWithARadiusThatCoversTheStage) {
    Scaler::stageW = 1024;
    Scaler::stageH = 768;
    EXPECT_DOUBLE_EQ(MarioTrans::coveringRadius({512, 384}), 640); // half the diagonal
    EXPECT_DOUBLE_EQ(MarioTrans::coveringRadius({0, 0}), 1280);    // the whole diagonal
    EXPECT_DOUBLE_EQ(MarioTrans::coveringRadius({-100, 900}), std::hypot(1124, 900));
}

// The odd stage size shows the rounding: 511.5 and 383.5 become 512 and 384.
TEST(MarioTransCircle, ClosesOnTheStageCentreUnlessToldOtherwise) {
    Scaler::stageW = 1023;
    Scaler::stageH = 767;
    EXPECT_EQ(MarioTrans(MarioTrans::MARIO_TRANS_SPOT).center, (Point{512, 384}));
    EXPECT_EQ(MarioTrans(MarioTrans::MARIO_TRANS_SPOT, Point{10, 20}).center, (Point{10, 20}));
}

TEST(MarioTransCircle, KindSetsTheColourFlagsAndDuplicatesKeepKindCentreAndColour) {
    MarioTrans tunnel(MarioTrans::MARIO_TRANS_TUNNEL, Point{1, 2}, 0xFF3300);
    EXPECT_EQ(tunnel.transType, SceneTrans::TRANS_CUSTOM);
    EXPECT_EQ(tunnel.dir, (Point{0, 0}));
    EXPECT_FALSE(tunnel.animBgCol);
    EXPECT_FALSE(tunnel.jumpToEndCol);
    EXPECT_TRUE(MarioTrans(MarioTrans::MARIO_TRANS_SPOT).jumpToEndCol);
    // duplicate() returns the base type, so the cast also proves that the copy is still a
    // MarioTrans.
    auto copy = std::dynamic_pointer_cast<MarioTrans>(tunnel.duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->marioTransType, MarioTrans::MARIO_TRANS_TUNNEL);
    EXPECT_EQ(copy->center, (Point{1, 2}));
    EXPECT_EQ(copy->col, 0xFF3300u);
}

class MarioTransTest : public ::testing::Test {
protected:
    // A opens without a transition, so it is the leaving scene of each test. The layers are
    // counted only after that, which makes the count the baseline for leftovers.
    void SetUp() override {
        rig.boot();
        navi().openScene(A, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_NONE));
        layersBefore = rig.root->numChildren();
    }

    // While an iris runs it is the last child of the root, above the scenes.
    std::shared_ptr<display::DisplayObject> topOfRoot() {
        return rig.root->getChildAt(rig.root->numChildren() - 1);
    }

    // Declared before the scene classes because their initialisers call it, and members are built
    // in declaration order.
    NaviRig rig;
    SceneClass A = rig.define("A", COL_A);
    // The false keeps this scene from loading by itself; a test calls finishLoading() when it
    // wants the iris to start.
    SceneClass Later = rig.define("Later", COL_B, false);
    SceneClass M = rig.define("M", COL_M);
    int layersBefore = 0;
};

// Until the new scene has loaded, the old one stays fully visible and the new one is hidden. The
// iris appears only then.
TEST_F(MarioTransTest, TunnelClosesOverTheLeavingSceneAndShowsTheArrivingOneAtTheEnd) {
    auto trans = std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_TUNNEL, Point{300, 200});
    navi().openScene(Later, false, trans);
    auto& arriving = *rig.scene("Later");
    EXPECT_EQ(arriving.alpha(), 0);
    EXPECT_EQ(rig.scene("A")->alpha(), 1);

    arriving.finishLoading();
    auto plane = std::dynamic_pointer_cast<IrisPlane>(topOfRoot());
    ASSERT_TRUE(plane);
    const double r = MarioTrans::coveringRadius({300, 200});
    EXPECT_DOUBLE_EQ(plane->holeRadius(), r);
    EXPECT_EQ(plane->color(), 0x000000u);
    // The hole shrinks in a straight line with the tween: at progress 0.25 it has 0.75 r left. The
    // last step releases the iris, so the loop leaves before comparing a radius that is no longer
    // driven.
    while (navi().tween() && navi().tween()->progress() < 1) {
        rig.step();
        if (!trans->irisObject()) break;
        EXPECT_NEAR(plane->holeRadius(), r * (1 - navi().tween()->progress()), 1e-9);
        EXPECT_EQ(arriving.alpha(), 0);
        EXPECT_EQ(navi().colourPlane()->color(), COL_A);
    }
    ASSERT_FALSE(navi().locked());
    EXPECT_EQ(arriving.alpha(), 1);
    // The test's own pointer keeps the plane alive, so its detachment can still be checked after
    // the transition has let go of it.
    EXPECT_EQ(plane->parent(), nullptr);
    EXPECT_EQ(trans->irisObject(), nullptr);
    EXPECT_EQ(rig.root->numChildren(), layersBefore);
    EXPECT_EQ(navi().numProgressListeners(), 0u);
    EXPECT_EQ(navi().colourPlane()->color(), COL_B);
}

// Unlike the tunnel, the spot hides the old scene at the request, and the colour plane changes
// when the tween starts instead of at the end.
TEST_F(MarioTransTest, SpotHidesTheLeavingSceneAtTheRequestAndUncoversTheArrivingOne) {
    auto trans = std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_SPOT, std::nullopt, 0xFF3300);
    navi().openScene(Later, false, trans);
    EXPECT_EQ(rig.scene("A")->alpha(), 0); // before the new scene has loaded
    EXPECT_EQ(navi().colourPlane()->color(), COL_A);

    rig.scene("Later")->finishLoading();
    auto disc = std::dynamic_pointer_cast<display::Canvas>(topOfRoot());
    ASSERT_TRUE(disc);
    EXPECT_DOUBLE_EQ(disc->bounds().width, 2 * 640.0); // covers the stage
    EXPECT_EQ(navi().colourPlane()->color(), COL_B);   // when the tween starts
    // Stops partway, so the width is checked against the tween's own progress: at 0.25 the disc
    // would be 960 wide.
    rig.step(18);
    double p = navi().tween()->progress();
    EXPECT_NEAR(disc->bounds().width, 2 * 640 * (1 - p), 1e-6);
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_EQ(disc->parent(), nullptr);
    EXPECT_EQ(rig.root->numChildren(), layersBefore);
    EXPECT_EQ(navi().numProgressListeners(), 0u);
}

TEST_F(MarioTransTest, LaterTransitionsLeaveTheEndedIrisAlone) {
    auto trans = std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_TUNNEL);
    navi().openScene(M, false, trans);
    rig.runToIdle();
    navi().openScene(A);
    // Ten frames into the next transition, the finished one must not have built a new iris or
    // started listening again.
    rig.step(10);
    EXPECT_EQ(trans->irisObject(), nullptr);
    EXPECT_EQ(navi().numProgressListeners(), 0u);
    EXPECT_EQ(rig.root->numChildren(), layersBefore);
}

TEST_F(MarioTransTest, AModalOpenedThroughAnIrisClosesAtOnce) {
    navi().openScene(M, true, std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_SPOT));
    ASSERT_TRUE(rig.runToIdle());
    // No frame is stepped between this call and the checks, so the modal has to close within the
    // call itself.
    navi().dismissModal();
    EXPECT_FALSE(navi().locked());
    EXPECT_TRUE(navi().currentSceneIsClass(A));
    EXPECT_EQ(navi().modalBgSheild()->parent(), nullptr);
    EXPECT_EQ(rig.root->numChildren(), layersBefore);
}

} // namespace
