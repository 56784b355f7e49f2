/*
 * Plays short animations of a test skeleton through AnimationState and reads the result as the
 * rotation of the bone "spin" or as a list of listener calls. A test sets or queues animations on
 * numbered tracks and then steps the rig, which advances the state and poses the skeleton. In
 * these tests "a" turns the bone to 40, "b" to 80 and "c" to 10, which makes blends easy to work
 * out.
 */
#include "tests/platform/skeleton/SkeletonFixtures.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace skeleton;
using skeletontest::dancerDoc;
using skeletontest::Rig;

namespace {

constexpr float kEps = 1e-3f;

// Steps the rig in 0.1 s frames and records "name@time" of every start and completion.
struct Recorder {
    // The listeners keep a pointer to this recorder, so it must stay in place for as long as the
    // rig can notify them.
    explicit Recorder(Rig& rig) : rig(rig) {
        rig.state.addStartListener(
            [this](const TrackEntry& e) { log("start " + e.animationName()); });
        rig.state.addCompleteListener(
            [this](const TrackEntry& e) { log("done " + e.animationName()); });
    }
    void log(const std::string& what) {
        char at[16];
        std::snprintf(at, sizeof at, "@%.1f", clock);
        lines.push_back(what + at);
    }
    void run(float seconds) {
        // Rounds to the nearest whole frame, so 3 s gives 30 frames even if the product falls just
        // short.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) {
            // The clock moves first, so calls made during the step carry the time at the end of
            // the frame. A start fired by setAnimation before the first frame is logged at 0.0.
            clock += 0.1f;
            rig.step(0.1f);
        }
    }
    Rig& rig;
    float clock = 0;
    std::vector<std::string> lines;
};

} // namespace

TEST(AnimationState, QueuedAnimationsStartInOrderAfterTheirDelays) {
    Rig rig(dancerDoc());
    Recorder rec(rig);
    rig.state.setAnimation(0, "a", false);
    rig.state.addAnimation(0, "b", true, 0);     // when "a" completes
    rig.state.addAnimation(0, "c", false, 2.5f); // 2.5 s after "b" started
    rec.run(4);
    // "b" starts at 1.0 and completes a pass each second, so "c" begins at 1.0 + 2.5 = 3.5, in the
    // middle of a pass.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start a@0.0", "done a@1.0", "start b@1.0",
                                                   "done b@2.0", "done b@3.0", "start c@3.5"}));
    EXPECT_EQ(rig.state.current(0)->animationName(), "c");
    EXPECT_NEAR(rig.rotation("spin"), 10, kEps);
}

TEST(AnimationState, AnAnimationQueuedOnAnEmptyTrackWaitsForItsDelay) {
    Rig rig(dancerDoc());
    rig.state.addAnimation(1, "a", false, 0.5f);
    rig.step(0.4f);
    EXPECT_NEAR(rig.rotation("spin"), 0, kEps);
    rig.step(0.2f);
    EXPECT_NEAR(rig.rotation("spin"), 40, kEps);
    // 0.4 + 0.2 - 0.5 leaves 0.1 s, which the animation receives as its own time instead of
    // starting at 0.
    EXPECT_NEAR(rig.state.current(1)->trackTime(), 0.1f, kEps);
}

TEST(AnimationState, ANonLoopingAnimationHoldsItsLastPoseAndCompletesOnce) {
    Rig rig(dancerDoc());
    Recorder rec(rig);
    rig.state.setAnimation(0, "ease", false);
    rec.run(3);
    // The two seconds after the end change neither the pose nor the log.
    EXPECT_NEAR(rig.rotation("spin"), 100, kEps);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start ease@0.0", "done ease@1.0"}));
}

TEST(AnimationState, AMixIsAnInterpolationHalfWay) {
    Rig rig(dancerDoc());
    rig.state.setMixByName("a", "b", 1.0f);
    rig.state.setAnimation(0, "a", true);
    rig.step(0.5f);
    rig.state.setAnimation(0, "b", true);
    rig.step(0.5f);
    // Half of the 1 s mix has passed: 40 + (80 - 40) / 2 = 60.
    EXPECT_NEAR(rig.rotation("spin"), 60, kEps);
    rig.step(0.5f);
    EXPECT_NEAR(rig.rotation("spin"), 80, kEps);
    EXPECT_EQ(rig.state.current(0)->mixTime(), 1.0f);

    // No mix set between "b" and "c", nor a default: "c" shows at once.
    rig.state.setAnimation(0, "c", true);
    rig.step(0.1f);
    EXPECT_NEAR(rig.rotation("spin"), 10, kEps);
}

TEST(AnimationState, AnEmptyAnimationMixesAnUpperTrackOutToTheLowerOne) {
    Rig rig(dancerDoc());
    std::vector<std::string> ended;
    rig.state.addEndListener([&](const TrackEntry& e) { ended.push_back(e.animationName()); });
    rig.state.setAnimation(0, "a", true);
    rig.state.setAnimation(1, "b", true);
    rig.step(0.5f);
    EXPECT_NEAR(rig.rotation("spin"), 80, kEps); // the upper track wins
    rig.state.addEmptyAnimation(1, 1.0f, 1.0f);  // mix out from 1 s into "b"
    rig.step(0.5f);
    EXPECT_NEAR(rig.rotation("spin"), 80, kEps);
    rig.step(0.5f);
    EXPECT_NEAR(rig.rotation("spin"), 60, kEps); // halfway back to "a"
    rig.step(0.5f);
    EXPECT_NEAR(rig.rotation("spin"), 40, kEps);
    // "b" is the one animation that ends; "a" goes on playing on the lower track.
    EXPECT_EQ(ended, std::vector<std::string>{"b"});
}

TEST(AnimationState, EventsFireOncePerPassAcrossLoopBoundaries) {
    Rig rig(dancerDoc());
    std::vector<Event> sfx;
    int hits = 0;
    rig.state.addEventListener("sfx", [&](const TrackEntry&, const Event& e) { sfx.push_back(e); });
    rig.state.addEventListener("hit", [&](const TrackEntry&, const Event&) { ++hits; });
    rig.state.setAnimation(0, "beat", true);
    // 3.15 s; the frame from 0.7 to 1.05 holds the end of one pass and the start of the next.
    for (int i = 0; i < 9; ++i)
        rig.step(0.35f);
    EXPECT_EQ(hits, 4); // at 0, 1, 2 and 3
    // The sound key at 0.9 is passed at 0.9, 1.9 and 2.9 s; the next would come at 3.9, beyond the
    // 3.15 s played.
    ASSERT_EQ(sfx.size(), 3u);
    EXPECT_EQ(sfx[0].intValue, 7); // the key's values over the declared ones
    EXPECT_FLOAT_EQ(sfx[0].floatValue, 0.25f);
    EXPECT_EQ(sfx[0].stringValue, "pop");
    EXPECT_FLOAT_EQ(sfx[0].time, 0.9f);

    rig.step(2.5f); // one long frame spans two more passes and a half
    // Going from 3.15 to 5.65 s adds the hits at 4 and 5, and the sounds at 3.9 and 4.9.
    EXPECT_EQ(hits, 6);
    EXPECT_EQ(sfx.size(), 5u);
}

TEST(AnimationState, EventsOfAnAnimationMixingOutAreNotFired) {
    Rig rig(dancerDoc());
    int events = 0;
    rig.state.addEventListener("", [&](const TrackEntry&, const Event&) { ++events; });
    rig.state.setDefaultMix(2.0f);
    rig.state.setAnimation(0, "beat", true);
    rig.step(0.5f);
    rig.state.setAnimation(0, "a", true);
    rig.step(1.0f); // "beat" passes 0.9 and 1.0 underneath
    // The one event is the hit at 0, fired before "a" was set. The mix of 2 s keeps "beat" running
    // underneath up to 1.5 s, where its keys no longer count.
    EXPECT_EQ(events, 1);
}

TEST(AnimationState, ListenersMayChangeTheStateWhileBeingNotified) {
    Rig rig(dancerDoc());
    std::vector<std::string> calls;
    ListenerId second = 0;
    rig.state.addEventListener("hit", [&](const TrackEntry&, const Event&) {
        calls.push_back("first");
        // Removal takes effect within the same dispatch, so the second listener misses this very
        // hit. The next line then replaces "beat" while its event is still being handled.
        rig.state.removeListener(second);
        rig.state.setAnimation(0, "a", false);
    });
    second = rig.state.addEventListener(
        "hit", [&](const TrackEntry&, const Event&) { calls.push_back("second"); });
    rig.state.setAnimation(0, "beat", true);
    rig.step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(rig.state.current(0)->animationName(), "a");
}

TEST(AnimationState, AListenerMayDestroyTheStateAndItsSkeleton) {
    auto rig = std::make_unique<Rig>(dancerDoc());
    int calls = 0;
    // Takes rig by reference, so the listener destroys the very state that is calling it. From
    // then on no further listener may be called, nor the end of the other track reported.
    auto dispose = [&](const TrackEntry&) {
        ++calls;
        rig.reset();
    };
    rig->state.addEndListener(dispose);
    rig->state.addEndListener(dispose);
    rig->state.setAnimation(0, "beat", true);
    rig->state.setAnimation(1, "a", true);
    rig->state.clearTracks(); // two ends, one call
    EXPECT_EQ(calls, 1);

    rig = std::make_unique<Rig>(dancerDoc());
    rig->state.addEventListener("hit", [&](const TrackEntry&, const Event&) { rig.reset(); });
    // The hit is keyed at 0, so the first step fires it and the rig is destroyed from within that
    // step.
    rig->state.setAnimation(0, "beat", true);
    rig->step(0.1f); // the frame stops before posing
    EXPECT_EQ(rig, nullptr);
}

TEST(AnimationState, UnknownAnimationsAreAnsweredAndRefusedByName) {
    Rig rig(dancerDoc());
    EXPECT_TRUE(rig.state.hasAnimation("beat"));
    EXPECT_FALSE(rig.state.hasAnimation("feature"));
    const std::string expected = "animation \"feature\" not found in skeleton \"dancer\"";
    // Hands back the error text, so a call that does not throw shows up as a plain mismatch with
    // "no error".
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const SkeletonError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { rig.state.setAnimation(0, "feature", true); }), expected);
    EXPECT_EQ(message([&] { rig.state.addAnimation(1, "feature", false, 3.5f); }), expected);
    EXPECT_EQ(message([&] { rig.state.setMixByName("a", "feature", 0.5f); }), expected);
    // The refused setAnimation must leave track 0 empty, not holding a half-made entry.
    EXPECT_EQ(rig.state.current(0), nullptr);
}

TEST(AnimationState, WithoutAdvancingTheSkeletonKeepsItsSetupPose) {
    Rig rig(dancerDoc());
    rig.state.setAnimation(0, "a", true); // set, but never advanced
    // One reference serves all the checks, so they follow the same bone as the steps change it.
    const Bone& spin = *rig.skeleton.findBone("spin");
    EXPECT_NEAR(spin.worldRotation(), 0, kEps);
    EXPECT_NEAR(spin.worldX(), 10, kEps);
    // A step of 0 s moves no time on but still applies the pose.
    rig.step(0);
    EXPECT_NEAR(spin.worldRotation(), 40, kEps);
    rig.state.clearTracks();
    // With no tracks left, the step puts the bone back to its setup rotation instead of leaving it
    // at 40.
    rig.step(0.1f);
    EXPECT_NEAR(spin.worldRotation(), 0, kEps);
}
