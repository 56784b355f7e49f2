/*
 * Checks what a transition does on screen: positions, alpha, layer order and the colours of the
 * plane and the modal shields. A test starts a transition from scene A, usually stops halfway with
 * toMiddle(), compares the display objects with formulas in the tween's progress, then runs to
 * idle and checks the resting state. Between two scenes of the same modality a pan moves the
 * container that holds both. A first modal and its dismissal instead move the scenes themselves,
 * with shields between them. The last tests cover the transition and progress listeners.
 */
#include "app/core/Navi.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/ColorUtils.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tween.hpp"
#include "tests/support/NaviRig.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::NaviRig;
using testsupport::ProbeScene;

constexpr std::uint32_t COL_A = 0x224488, COL_B = 0x884422, COL_M = 0x446688, COL_N = 0x668844;
// A pan travels 20 percent further than the screen, 1228.8 across or 921.6 down, so the two scenes
// keep a gap between them while they move.
constexpr double W = 1024, H = 768, PAN_W = W * 1.2, PAN_H = H * 1.2;

Navi& navi() {
    return Navi::ref();
}

// With tweenModalBgCol left empty, a first modal gets a separate colour shield. With true, the
// background shield is tinted step by step and the colour shield is not used.
std::shared_ptr<SceneTrans> pan(Point dir, std::optional<bool> tweenModalBgCol = std::nullopt) {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir, tweenModalBgCol);
}

// Booted, with A in front; the clock is stepped by hand.
class NaviTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.boot();
        navi().openScene(A, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_NONE));
    }

    // Into the middle of the running transition; answers its progress.
    double toMiddle() {
        // Half of the 36 frames that a pan of 0.6 seconds takes.
        rig.step(18);
        return navi().tween()->progress();
    }
    // Dereferences the result, so the scene must still exist. For a scene that may be disposed,
    // ask rig.scene, which then returns null.
    ProbeScene& scene(const char* name) { return *rig.scene(name); }
    display::Sprite& container() { return *navi().sceneContainer(); }
    std::uint32_t planeCol() { return navi().colourPlane()->color(); }
    // Indices count from the back: 0 is the lowest layer.
    int indexOf(const display::DisplayObject* o) { return container().getChildIndex(o); }
    void openModal(std::shared_ptr<SceneTrans> trans) {
        navi().openScene(M, true, std::move(trans));
    }

    NaviRig rig;
    SceneClass A = rig.define("A", COL_A);
    SceneClass B = rig.define("B", COL_B);
    SceneClass M = rig.define("M", COL_M);
    SceneClass N = rig.define("N", COL_N);
};

// --- between scenes of the same modality -------------------------------------------------

class PanDirectionTest : public NaviTransitionTest, public ::testing::WithParamInterface<Point> {};

TEST_P(PanDirectionTest, ContainerCarriesBothScenesAndTheNewOneComesFromTheOppositeEdge) {
    const Point dir = GetParam();
    navi().openScene(B, false, pan(dir));
    EXPECT_DOUBLE_EQ(scene("B").x(), -dir.x * PAN_W);
    EXPECT_DOUBLE_EQ(scene("B").y(), -dir.y * PAN_H);
    double p = toMiddle();
    EXPECT_NEAR(p, 0.5, 1e-6);
    EXPECT_NEAR(container().x(), dir.x * PAN_W * p, 1e-9);
    EXPECT_NEAR(container().y(), dir.y * PAN_H * p, 1e-9);
    // Halfway between 0x224488 and 0x884422 this is about 0x554455.
    EXPECT_EQ(planeCol(), ColorUtils::interpolateColor(COL_A, COL_B, p));
    ASSERT_TRUE(rig.runToIdle());
    // At the end of a pan to the right the container stands at -1228.8 and B at 1228.8 inside it.
    // Both are set back to 0 together, which leaves B in the same place on screen and ready for
    // the next pan.
    EXPECT_EQ(container().x(), 0);
    EXPECT_EQ(container().y(), 0);
    EXPECT_EQ(scene("B").x(), 0);
    EXPECT_EQ(scene("B").y(), 0);
    // A was taken out of the container when it exited.
    EXPECT_EQ(container().numChildren(), 1);
    EXPECT_EQ(planeCol(), COL_B);
}

INSTANTIATE_TEST_SUITE_P(Directions, PanDirectionTest,
                         ::testing::Values(SceneTrans::DIR_UP, SceneTrans::DIR_DOWN,
                                           SceneTrans::DIR_LEFT, SceneTrans::DIR_RIGHT));

TEST_F(NaviTransitionTest, PanWithoutADirectionMovesNothingForItsFullTime) {
    navi().openScene(B, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN));
    EXPECT_EQ(indexOf(&scene("B")), 1); // over the old scene, visible while it builds
    EXPECT_EQ(scene("B").x(), 0);
    // Counts the frames until the navigator unlocks. The result may be one frame off 0.6 seconds,
    // and the limit of 100 ends the loop if it never unlocks.
    int frames = 0;
    for (; navi().locked() && frames < 100; ++frames) {
        EXPECT_EQ(container().x(), 0);
        EXPECT_EQ(container().y(), 0);
        rig.step();
    }
    EXPECT_NEAR(frames * NaviRig::FRAME, 0.6, NaviRig::FRAME);
}

TEST_F(NaviTransitionTest, FadeEndsJustShortOfOpaqueThenTheNavigatorMakesItOpaque) {
    double lastStepAlpha = -1;
    // The alpha has to be caught inside the last step, because the navigator sets it to 1 before
    // control returns to the test.
    navi().addTransitionProgressListener([&](double p) {
        if (p == 1) lastStepAlpha = rig.scene("B")->alpha();
    });
    navi().openScene(B, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_FADE));
    EXPECT_EQ(scene("B").alpha(), 0);
    double p = toMiddle();
    EXPECT_NEAR(scene("B").alpha(), 0.9999 * p, 1e-9);
    EXPECT_EQ(indexOf(rig.scene("A")), 0); // the old scene stays under it
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_DOUBLE_EQ(lastStepAlpha, 0.9999);
    EXPECT_EQ(scene("B").alpha(), 1);
}

// The scene is parked at x = 1024, just outside the screen, for as long as it builds.
// finishLoading() then places it, colours the plane and unlocks the navigator, all within that
// call.
TEST_F(NaviTransitionTest, NoneParksTheNewSceneOffTheRightEdgeWhileItBuilds) {
    SceneClass later = rig.define("Later", COL_B, false);
    navi().openScene(later, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_NONE));
    EXPECT_EQ(scene("Later").x(), W);
    scene("Later").finishLoading();
    EXPECT_EQ(scene("Later").x(), 0);
    EXPECT_FALSE(navi().locked());
    EXPECT_EQ(planeCol(), COL_B);
}

// The default direction depends on the modal flag. next() describes the scene on its way in, so it
// is read before the transition runs out.
TEST_F(NaviTransitionTest, WithoutATransitionScenesPanInFromTheRightAndModalsFromTheLeft) {
    navi().openScene(B);
    EXPECT_EQ(navi().next()->trans->transType, SceneTrans::TRANS_PAN);
    EXPECT_EQ(navi().next()->trans->dir, SceneTrans::DIR_RIGHT);
    EXPECT_DOUBLE_EQ(scene("B").x(), PAN_W);
    rig.runToIdle();
    navi().openScene(M, true);
    EXPECT_EQ(navi().next()->trans->dir, SceneTrans::DIR_LEFT);
    EXPECT_DOUBLE_EQ(scene("M").x(), -PAN_W);
}

TEST_F(NaviTransitionTest, ScenesOfOneColourLeaveThePlaneAlone) {
    SceneClass same = rig.define("Same", COL_A);
    // A colour that neither scene has, so that any write to the plane would show, even one with
    // the scenes' own colour.
    navi().colourPlane()->setColor(0x010203);
    navi().openScene(same, false, pan(SceneTrans::DIR_LEFT));
    for (int i = 0; i < 40; ++i, rig.step())
        EXPECT_EQ(planeCol(), 0x010203u);
}

// The plane takes B's colour when the tween starts and is not blended on the way, so the start and
// the middle give the same value.
TEST_F(NaviTransitionTest, JumpToEndColourColoursThePlaneWhenTheTweenStarts) {
    auto trans = pan(SceneTrans::DIR_LEFT);
    trans->jumpToEndCol = true;
    navi().openScene(B, false, trans);
    EXPECT_EQ(planeCol(), COL_B);
    toMiddle();
    EXPECT_EQ(planeCol(), COL_B);
}

// --- modals --------------------------------------------------------------------------------

TEST_F(NaviTransitionTest, FirstModalSlidesInOverItsShieldsWhileTheSceneBelowDrifts) {
    // Kept in a variable so that its address can be compared with the description stored for the
    // background at the end.
    auto trans = pan(SceneTrans::DIR_RIGHT);
    openModal(trans);
    auto& shield = *navi().modalBgSheild();
    auto& colShield = *navi().modalBgColShield();
    // From back to front: A, the background shield, the colour shield and M. The shields cover A
    // but not the modal.
    ASSERT_EQ(container().numChildren(), 4);
    EXPECT_EQ(indexOf(rig.scene("A")), 0);
    EXPECT_EQ(indexOf(&shield), 1);
    EXPECT_EQ(indexOf(&colShield), 2);
    EXPECT_EQ(indexOf(rig.scene("M")), 3);
    EXPECT_EQ(shield.alpha(), 0);
    EXPECT_EQ(shield.color(), COL_A);
    EXPECT_EQ(colShield.color(), COL_M);

    double p = toMiddle();
    EXPECT_NEAR(scene("M").x(), PAN_W * (1 - p), 1e-9);
    // A tenth of the width is 102.4, so A stands at about -51.2 halfway. The container stays at 0
    // here because each scene moves on its own.
    EXPECT_NEAR(scene("A").x(), -W * 0.1 * p, 1e-9); // drifts left, the way the pan goes
    EXPECT_EQ(container().x(), 0);
    EXPECT_DOUBLE_EQ(shield.alpha(), p);
    // The colour shield travels with M as its backing, while the other shield stays in place and
    // grows opaque over A.
    EXPECT_EQ(colShield.x(), scene("M").x());
    EXPECT_EQ(planeCol(), COL_A);

    // On arrival the shields leave the container and the plane takes over M's colour. A is hidden
    // but neither disposed nor moved back, because the dismissal starts from exactly this state.
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_EQ(shield.parent(), nullptr);
    EXPECT_EQ(colShield.parent(), nullptr);
    EXPECT_FALSE(scene("A").visible());
    EXPECT_DOUBLE_EQ(scene("A").x(), -W * 0.1);
    EXPECT_EQ(scene("M").x(), 0);
    EXPECT_EQ(planeCol(), COL_M);
    ASSERT_TRUE(navi().bg());
    EXPECT_EQ(navi().bg()->scene.get(), rig.scene("A"));
    EXPECT_NE(navi().bg()->trans, trans); // a copy
    EXPECT_EQ(navi().bg()->trans->dir, SceneTrans::DIR_RIGHT);
}

TEST_F(NaviTransitionTest, DismissalSlidesTheModalOutTheWayItCameWhileTheSceneDriftsBack) {
    openModal(pan(SceneTrans::DIR_RIGHT));
    rig.runToIdle();
    navi().dismissModal();
    auto& shield = *navi().modalBgSheild();
    auto& colShield = *navi().modalBgColShield();
    // The plane must already have A's colour, since the two shields cover it at first and uncover
    // it as they fade and slide away.
    EXPECT_EQ(planeCol(), COL_A); // at once
    EXPECT_TRUE(scene("A").visible());
    // The stored direction is reversed: the modal came in with DIR_RIGHT, so it leaves with
    // DIR_LEFT.
    EXPECT_EQ(navi().next()->trans->dir, SceneTrans::DIR_LEFT);
    ASSERT_EQ(container().numChildren(), 4);
    EXPECT_EQ(indexOf(&shield), 1);
    EXPECT_EQ(indexOf(&colShield), 2);
    EXPECT_EQ(shield.color(), COL_A);
    EXPECT_EQ(colShield.color(), COL_M);

    double p = toMiddle();
    EXPECT_NEAR(scene("M").x(), PAN_W * p, 1e-9);
    // Runs the drift backwards from -102.4 to 0, while the shield over A fades from 1 to 0.
    EXPECT_NEAR(scene("A").x(), -W * 0.1 * (1 - p), 1e-9);
    EXPECT_DOUBLE_EQ(shield.alpha(), 1 - p);
    EXPECT_EQ(colShield.x(), scene("M").x());

    ASSERT_TRUE(rig.runToIdle());
    EXPECT_EQ(scene("A").x(), 0);
    EXPECT_EQ(rig.scene("M"), nullptr); // disposed and released
    EXPECT_EQ(shield.parent(), nullptr);
    EXPECT_EQ(colShield.parent(), nullptr);
    // With the modal gone there is no scene waiting in the background any more.
    EXPECT_EQ(navi().bg(), nullptr);
}

// One shield blends from A's colour to M's, so the colour shield stays out of the container. The
// plane itself still has A's colour in the middle.
TEST_F(NaviTransitionTest, TweenedModalColourTintsTheShieldWithoutAColourShield) {
    openModal(pan(SceneTrans::DIR_RIGHT, true));
    double p = toMiddle();
    EXPECT_EQ(navi().modalBgSheild()->color(), ColorUtils::interpolateColor(COL_A, COL_M, p));
    EXPECT_EQ(navi().modalBgColShield()->parent(), nullptr);
    EXPECT_EQ(planeCol(), COL_A);
}

// A fade has no movement to follow, so the colour shield lies at 0,0 and is opaque from the first
// frame, while the modal above it still has alpha 0.
TEST_F(NaviTransitionTest, FadedModalHasItsOpaqueColourShieldUnderItFromTheStart) {
    openModal(std::make_shared<SceneTrans>(SceneTrans::TRANS_FADE));
    auto& colShield = *navi().modalBgColShield();
    EXPECT_EQ(colShield.parent(), &container());
    EXPECT_EQ(colShield.x(), 0);
    EXPECT_EQ(colShield.y(), 0);
    EXPECT_EQ(colShield.alpha(), 1);
    EXPECT_EQ(colShield.color(), COL_M);
    EXPECT_EQ(scene("M").alpha(), 0);
}

TEST_F(NaviTransitionTest, ReplacingAModalPansTheContainerWithTheHiddenSceneInIt) {
    openModal(pan(SceneTrans::DIR_RIGHT));
    rig.runToIdle();
    // The request says false, but with a modal in front the new scene becomes a modal too. It is
    // not a first modal, so it pans like a plain scene, without shields or drift.
    navi().openScene(N, false, pan(SceneTrans::DIR_LEFT));
    EXPECT_TRUE(navi().next()->isModal);
    EXPECT_FALSE(navi().next()->isFirstModal);
    double p = toMiddle();
    EXPECT_NEAR(container().x(), PAN_W * p, 1e-9);
    // The hidden A stays in the container and is carried along. Its own x does not change, and the
    // container returns to 0 at the end.
    EXPECT_EQ(scene("A").parent(), &container());
    EXPECT_EQ(navi().modalBgSheild()->parent(), nullptr);
    rig.runToIdle();
    EXPECT_EQ(navi().bg()->scene.get(), rig.scene("A"));
    EXPECT_DOUBLE_EQ(scene("A").x(), -W * 0.1); // still where the first modal left it
    navi().dismissModal();
    // The reverse of the transition that opened the first modal.
    EXPECT_EQ(navi().next()->trans->dir, SceneTrans::DIR_LEFT);
    rig.runToIdle();
    EXPECT_TRUE(navi().currentSceneIsClass(A));
}

// --- listeners -----------------------------------------------------------------------------

TEST_F(NaviTransitionTest, TransitionListenersHearEachTransitionOnceWithItsDescription) {
    // Stores addresses, which shows that listeners receive the very description passed to
    // openScene and not a copy.
    std::vector<const SceneTrans*> heard;
    auto id = navi().addTransitionListener([&](const SceneTrans& t) { heard.push_back(&t); });
    auto trans = pan(SceneTrans::DIR_LEFT);
    navi().openScene(B, false, trans);
    rig.runToIdle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], trans.get());
    // The second transition must then leave the count at 1.
    navi().removeTransitionListeners(id);
    navi().openScene(N);
    rig.runToIdle();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(NaviTransitionTest, ProgressListenersMayRemoveThemselvesAndCountOncePerRegistration) {
    std::vector<double> steps;
    int once = 0, twice = 0;
    // Declared before the lambda that captures it by reference. The listener first runs during a
    // transition, when the id has long been assigned.
    display::ListenerId self = 0;
    self = navi().addTransitionProgressListener([&](double) {
        ++once;
        navi().removeTransitionProgressListener(self);
    });
    // The same callable is registered twice and must be called twice in each step.
    auto counting = [&](double) { ++twice; };
    navi().addTransitionProgressListener(counting);
    navi().addTransitionProgressListener(counting);
    navi().addTransitionProgressListener([&](double p) { steps.push_back(p); });
    navi().openScene(B, false, pan(SceneTrans::DIR_LEFT));
    rig.runToIdle();
    EXPECT_EQ(once, 1);
    // This also fails if the self-removal in the first step makes the navigator skip the next
    // listener, since the count would then be odd.
    EXPECT_EQ(twice, 2 * int(steps.size()));
    ASSERT_GE(steps.size(), 36u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // The last step must report exactly 1, because a listener may wait for that value, as the fade
    // test above does.
    EXPECT_EQ(steps.back(), 1);
}

} // namespace
