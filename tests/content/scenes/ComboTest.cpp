/*
 * Runs the combination scene inside a test app and checks its whole course: the intro of a letter
 * pair, the sling and its flight, the read-out equation, the song with its lyrics, and the ways
 * out. ComboRun opens the app on module m00 and waits for the scene; tests then send touches or
 * step frames, and read or set the scene's inner state through SceneProbe. Sound, navigation and
 * module state sit in singletons that outlive a run, so tests that loop over several runs reset
 * them before each one. Most waits are bounded in app time, so a scene that gets stuck fails its
 * test instead of hanging it.
 */
#include "content/scenes/Combo.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "content/AssetPool.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/LayoutRecord.hpp"
#include "tests/support/SceneProbe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using nlohmann::json;
using testsupport::AppRun;
using testsupport::SceneProbe;

constexpr double FRAME = AppRun::FRAME;
// The expected positions come from this size. The sling and the vowel rest at thirds of the width,
// 341.33 and 682.67, rounded to 341 and 683, and the drag band runs from H / 5 = 153.6 to 4 * H /
// 5 = 614.4.
constexpr double W = 1024, H = 768;
// Points of the stage: the consonant's rest place, and the drag band's middle.
constexpr double SLING_X = 341, SLING_Y = 384;

// Sets up a stage of height 1600 at 2 units per art board point, so half the stage is the 800 in
// the sums below. The records cover a plain y, a fractional y and a missing y. The Scaler values
// are statics and nothing here puts them back.
struct ComboCharY : ::testing::Test {
    ComboCharY() {
        Scaler::stageH = 1600;
        Scaler::defaultCoordSpaceFactor = 2;
        json table = json::object();
        table["cb-char-m00"] = testsupport::layoutRecord({{"y", 400}});
        table["cb-low"] = testsupport::layoutRecord({{"y", 520.5}});
        table["cb-no-y"] = testsupport::layoutRecord();
        table["cb-no-y"].erase("y");
        AssetPool::ref().addObject("textures", std::make_shared<const json>(table));
    }
};

// A channel whose position the test sets.
struct FakeChannel : runtime::SoundChannel {
    double pos = 0;
    // Raised by stop(), which does not run `done`: a test can thus tell a channel the scene
    // stopped from one that came to its end.
    bool stopped = false;
    std::function<void()> done;
    double positionMs() const override { return pos; }
    bool playing() const override { return !stopped; }
    void stop() override { stopped = true; }
    void setVolume(double) override {}
    void onComplete(std::function<void()> fn) override { done = std::move(fn); }
};

// The app opened straight on the combination scene (module m00) with stand-ins for the
// scenes it leaves to.
struct ComboRun {
    explicit ComboRun(bool sfxOn = true, std::string dataDir = "")
        : app(std::move(dataDir), {"--scene", "Combo"}) {
        app.standIn(Scenes::SCENE_HOME);
        app.standIn(Scenes::SCENE_CURSIVE_MENU);
        AudioMan::ref().setSfxEnabled(sfxOn);
        // ASSERT_TRUE cannot be used in a constructor because it returns from the function, so a
        // failed arrival is recorded here and the test carries on.
        EXPECT_TRUE(app.runUntilArrived("Combo"));
        // One frame is taken off the clock, as the arrival is only noticed after the frame in
        // which it happens. The times from firstTimes count from here.
        arrivedAt = app.now() - FRAME;
    }
    Combo& combo() { return *app.currentAs<Combo>(); }
    // Returns false if the sling has not opened within 12 s, so callers assert on it before they
    // touch the scene.
    bool waitForSling() {
        return app.runUntil([&] { return combo().takesTouches(); }, 12);
    }
    // From the sling of the last pair straight to the song.
    void skipToSong() {
        auto& c = combo();
        // The tweens go first, or one still pending could move the sequence on a second time after
        // seq0. With the index on the last pair, 2 of 0 to 2 in m00, seq0 finds no further pair
        // and starts the song.
        c.killSeqTweens();
        SceneProbe::setPairIndex(c, int(SceneProbe::totCharPairs(c)) - 1);
        c.seq0();
    }
    // The song's real channel swapped for one the test drives.
    std::shared_ptr<FakeChannel> fakeSongChannel() {
        auto& c = combo();
        // With effects off there is no real channel, hence the null check.
        if (SceneProbe::songChannel(c)) {
            // The callback is taken off before the stop, so that stopping the real channel cannot
            // be taken for the end of the song.
            SceneProbe::songChannel(c)->onComplete(nullptr);
            SceneProbe::songChannel(c)->stop();
        }
        // The test and the scene share ownership, so `stopped` can still be read after the scene
        // has let go of the channel or is gone.
        auto fake = std::make_shared<FakeChannel>();
        SceneProbe::setSongChannel(c, fake);
        return fake;
    }
    AppRun app;
    double arrivedAt = 0;
};

// The first time at which `what` holds, sampled every frame for `seconds`.
std::map<std::string, double> firstTimes(ComboRun& run,
                                         const std::map<std::string, std::function<bool()>>& what,
                                         double seconds) {
    std::map<std::string, double> seen;
    const double end = run.app.now() + seconds;
    // Conditions are sampled before the step, so one that already holds is recorded at the current
    // time. A condition that never holds gets no entry in the result; look for the name before
    // reading its time.
    while (run.app.now() < end) {
        for (const auto& [name, holds] : what)
            if (!seen.count(name) && holds()) seen[name] = run.app.now() - run.arrivedAt;
        run.app.step();
    }
    return seen;
}

} // namespace

TEST_F(ComboCharY, RestsTheLetterAboutTheArtBoardsLetterLine) {
    // 800 + 0.85 x (400 - 520) x 2 - 65.875 x 2 = 800 - 204 - 131.75 = 464.25
    EXPECT_EQ(MenuHandOver::charY("cb-char-m00"), 464);
    // 800 + 0.85 - 131.75 = 669.1
    EXPECT_EQ(MenuHandOver::charY("cb-low"), 669);
    // An unknown record and a record without y both give 0 and do not throw.
    EXPECT_EQ(MenuHandOver::charY("no-such-record"), 0);
    EXPECT_EQ(MenuHandOver::charY("cb-no-y"), 0);
    EXPECT_EQ(MenuHandOver::CHAR_RESTING_SCALE, 0.85);
}

// A missing modKey and a null config are reported alike, with the key shown as "(null)".
TEST(Combo, OpensOnlyACombinationModule) {
    const std::vector<std::pair<ConfigData, std::string>> cases = {
        {json{{"modKey", "z00"}}, "z00"},
        {json{{"modKey", "c05"}}, "c05"},
        {json{{"modKey", "m09"}}, "m09"},
        {json{{"other", 1}}, "(null)"},
        {nullptr, "(null)"},
    };
    for (const auto& [cfg, key] : cases) {
        // This start value differs from the expected message, so a constructor that fails to throw
        // fails the comparison too.
        std::string error = "(no error)";
        try {
            Combo scene(cfg);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Module `" + key + "` not found in `configData`") << cfg.dump();
    }
    // The counter-check: m04 opens where m09 was refused, so the form of the key alone does not
    // decide.
    EXPECT_EQ(SceneProbe::module(Combo(json{{"modKey", "m04"}}))->key, "m04");
}

TEST(Combo, BuildsItsLettersAndButtonsInPlace) {
    ComboRun run;
    auto& c = run.combo();
    EXPECT_EQ(SceneProbe::totCharPairs(c), 3u);
    EXPECT_EQ(SceneProbe::cursiveCharsA(c), (std::vector<std::string>{"c10", "c34", "c29"}));
    EXPECT_EQ(SceneProbe::cursiveCharB(c), "c01");
    // One more than the six lyric lines: the last entry is the time at which the song ends, not
    // the start of a line.
    EXPECT_EQ(SceneProbe::lineTimes(c).size(), 7u);
    EXPECT_EQ(SceneProbe::charB(c)->scaleX(), MenuHandOver::CHAR_RESTING_SCALE);
    EXPECT_EQ(SceneProbe::charB(c)->y(), MenuHandOver::charY("cb-char-m00"));
    // Opened without a menu before it, the buttons show from the start.
    auto home = c.getChildByName("common-home-btn-ui");
    auto back = c.getChildByName("common-back-btn-ui");
    ASSERT_TRUE(home && back);
    EXPECT_TRUE(home->visible() && back->visible());
    EXPECT_EQ(home->x(), 992); // 1024 - 22.5 - 10, halves up
    // The mirror of the home button: 22.5 + 10 = 32.5, halves up to 33.
    EXPECT_EQ(back->x(), 33);
    EXPECT_EQ(back->y(), 33);
    // The rope's ends lie on the edges of the drag band, 153.6 and 614.4, rounded.
    EXPECT_EQ(SceneProbe::ropeOriginT(c), (Point{341, 154}));
    EXPECT_EQ(SceneProbe::ropeOriginB(c), (Point{341, 614}));
}

TEST(Combo, APairIsIntroducedOnItsTimeline) {
    ComboRun run;
    auto& c = run.combo();
    const double restY = MenuHandOver::charY("cb-part-m00-0");
    const auto act = AppMan::ref().activityForKey("combo");
    EXPECT_EQ(SceneProbe::charB(c)->color(), act->cursiveGuideCol);
    auto seen =
        firstTimes(run,
                   {{"vowel sound", [] { return AudioMan::ref().isSoundPlaying("c01"); }},
                    {"vowel slides", [&] { return SceneProbe::charB(c)->x() != 512; }},
                    {"vowel in place", [&] { return SceneProbe::charB(c)->x() == 683; }},
                    {"and", [] { return AudioMan::ref().isSoundPlaying("combo-and"); }},
                    {"consonant up",
                     [&] {
                         // Sampling starts at the arrival, when the consonant may not exist yet,
                         // so the pointer is tested before it is used.
                         return SceneProbe::charA(c) && SceneProbe::charA(c)->visible() &&
                                SceneProbe::charA(c)->y() == restY;
                     }},
                    {"consonant sound", [] { return AudioMan::ref().isSoundPlaying("c10"); }},
                    {"arrows", [&] { return SceneProbe::arrows(c) != nullptr; }},
                    {"prompt", [] { return AudioMan::ref().isSoundPlaying("combo-prompt"); }},
                    {"sling open", [&] { return c.takesTouches(); }}},
                   5);
    const std::map<std::string, double> want = {
        {"vowel sound", 0.7}, {"vowel slides", 1.9}, {"vowel in place", 2.4},
        {"and", 2.4},         {"consonant up", 2.9}, {"consonant sound", 2.9},
        {"arrows", 3.7},      {"prompt", 4.2},       {"sling open", 4.2}};
    for (const auto& [name, t] : want) {
        // operator[] would add a missing name with time 0, so the presence is asserted first and a
        // step that never came is reported by name.
        ASSERT_TRUE(seen.count(name)) << name;
        EXPECT_NEAR(seen[name], t, 3 * FRAME) << name;
    }
    // The first pulse of an unfinished module's vowel turned it to the finished colour.
    EXPECT_EQ(SceneProbe::charB(c)->color(), act->cursiveBrushCol);
}

TEST(Combo, ATapFliesRightAtTheLeastSpeedAndSettlesOnItsFirstHit) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.app.tap(SLING_X, SLING_Y);
    const double released = run.app.now() - FRAME;
    // A tap pulls the letter nowhere, yet it leaves at the least launch speed, 2000. For the same
    // reason no stretch sound is heard, only the release.
    EXPECT_EQ(SceneProbe::fireVelX(c), 2000);
    EXPECT_FALSE(AudioMan::ref().isSoundPlaying("combo-stretch"));
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("combo-release"));
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::fireVelX(c) < 0; }, 2));
    const double hitAt = run.app.now() - FRAME;
    // A hit turns the flight round and halves its speed: 2000 becomes -1000. That is the least
    // rebound speed, so the letter settles after this one hit.
    EXPECT_EQ(SceneProbe::fireVelX(c), -1000);
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("combo-wall-hit"));
    // On its way to the right wall the consonant met the vowel, and from there the joined letter
    // flies in its place.
    EXPECT_FALSE(SceneProbe::charA(c)->visible());
    EXPECT_TRUE(SceneProbe::charC(c)->visible());
    ASSERT_TRUE(SceneProbe::tw0(c));
    // The settling tween lasts 2.2 times the time since the last hit, or since the release if
    // there was none before. Each end of that span is known to about a frame, so the tolerance is
    // two frames times the same factor.
    EXPECT_NEAR(SceneProbe::tw0(c)->totalTime(), 2.2 * (hitAt - released), 2.2 * 2 * FRAME);
    // The letter settles in the middle, then the equation is laid out about it.
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::charA(c)->visible(); }, 4));
    EXPECT_EQ(SceneProbe::charC(c)->x(), 512);
}

namespace {

struct Flight {
    const char* name;
    bool joined; // the joined letter flies from the vowel, else the consonant from the sling
    double startX, velocity;
    std::vector<double> rebounds; // the speed after each hit
    // The number of rebounds seen before the consonant joins the vowel. With 1, it flies left,
    // comes back off the left wall and meets the vowel on the way right.
    int mergedBeforeHit;          // -1: flies joined from the start
};

} // namespace

TEST(Combo, BouncesHalveTheSpeedUntilTheJoinedLetterSettles) {
    // The second flight shows the lower limit: 7000 halves to 3500, then 1750, and the next half,
    // 875, is raised to 1000. Both flights settle at the rebound that brings the speed down to
    // 1000.
    const std::vector<Flight> flights = {
        {"launch right at 8000", true, 683, 8000, {-4000, 2000, -1000}, -1},
        {"a pull to the right", false, 400, -7000, {3500, -1750, 1000}, 1},
    };
    for (const auto& f : flights) {
        testsupport::CleanState::reset(); // each flight in an app of its own
        ComboRun run;
        ASSERT_TRUE(run.waitForSling());
        auto& c = run.combo();
        SceneProbe::charB(c)->setX(683);
        auto flier = f.joined ? SceneProbe::charC(c) : SceneProbe::charA(c);
        flier->setPosition(f.startX, flier->y());
        flier->setVisible(true);
        // No touch is sent in this test, so the flier, its width, its speed and the consonant's
        // origin are put in place by hand.
        SceneProbe::setFlight(c, flier, flier->width(), f.velocity);
        SceneProbe::setDragCharOrigin(c, {341, SceneProbe::charA(c)->y()});
        std::vector<double> rebounds, hitTimes;
        int mergedAt = -1;
        double t = 0, lastHit = 0;
        // tw0 is the settling tween, and its appearance ends the flight. It must be empty when the
        // loop starts, or no rebound would be recorded.
        while (!SceneProbe::tw0(c) && t < 10) {
            const double before = SceneProbe::fireVelX(c);
            // The scene's loop is called directly, so only the flight moves and `t` is its exact
            // time.
            c.loop(FRAME);
            t += FRAME;
            // Checked before a rebound of the same frame is added, so the count holds only hits
            // from earlier frames.
            if (mergedAt < 0 && !f.joined && SceneProbe::fireTarget(c) == SceneProbe::charC(c))
                mergedAt = int(rebounds.size());
            if (SceneProbe::fireVelX(c) != before) {
                rebounds.push_back(SceneProbe::fireVelX(c));
                hitTimes.push_back(t);
            }
        }
        EXPECT_EQ(rebounds, f.rebounds) << f.name;
        EXPECT_EQ(mergedAt, f.mergedBeforeHit) << f.name;
        ASSERT_TRUE(SceneProbe::tw0(c)) << f.name;
        ASSERT_GE(hitTimes.size(), 2u);
        lastHit = hitTimes[hitTimes.size() - 2];
        // Both hit times are sums of the same frame steps the scene was given, so only rounding
        // error is allowed for.
        EXPECT_NEAR(SceneProbe::tw0(c)->totalTime(), 2.2 * (hitTimes.back() - lastHit), 1e-9)
            << f.name;
    }
}

TEST(Combo, APressOffTheDragBandStartsNoPull) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    const double x = SceneProbe::charA(c)->x();
    // One unit above and one below the band, 152.6 and 615.4. The finger then moves inside it,
    // which shows that the place of the press decides and not that of the move.
    for (double y : {H / 5 - 1, 4 * H / 5 + 1}) {
        run.app.touch(int(runtime::TouchPhase::Began), SLING_X, y);
        run.app.step();
        run.app.touch(int(runtime::TouchPhase::Moved), 100, SLING_Y);
        run.app.step();
        run.app.touch(int(runtime::TouchPhase::Ended), 100, SLING_Y);
        run.app.step();
        EXPECT_FALSE(SceneProbe::inDrag(c));
        EXPECT_EQ(SceneProbe::charA(c)->x(), x);
        EXPECT_EQ(SceneProbe::fireTarget(c), nullptr);
        // The sling is still open, so the second press starts from the same state as the first.
        EXPECT_TRUE(c.takesTouches());
    }
}

TEST(Combo, ThePullFollowsTheFingerToTheStageEdges) {
    // The press at an edge leaves no travel on that side; the pull stays a number.
    const std::vector<std::tuple<double, double, const char*>> drags = {
        {SLING_X, 0, "to the left edge"},
        {SLING_X, W, "to the right edge"},
        {0, 0, "pressed and held at the left edge"},
        {W, W, "pressed and held at the right edge"},
        {W, W - 40, "pressed at the right edge, moved left"},
    };
    for (const auto& [from, to, name] : drags) {
        testsupport::CleanState::reset();
        ComboRun run;
        ASSERT_TRUE(run.waitForSling());
        auto& c = run.combo();
        const double x0 = SceneProbe::charA(c)->x(), half = SceneProbe::charA(c)->width() / 2;
        run.app.touch(int(runtime::TouchPhase::Began), from, SLING_Y);
        run.app.step();
        // The finger also goes 100 down; the letter must keep its height, since the pull only
        // works sideways.
        run.app.touch(int(runtime::TouchPhase::Moved), to, SLING_Y + 100);
        run.app.step();
        EXPECT_TRUE(std::isfinite(SceneProbe::charA(c)->x())) << name;
        EXPECT_EQ(SceneProbe::charA(c)->y(), SceneProbe::dragCharOrigin(c).y) << name;
        if (from == SLING_X && to == 0) {
            // With the finger at the left edge, the letter covers 0.6 of the way from its rest
            // place to where its own left side would touch the edge.
            EXPECT_NEAR(SceneProbe::charA(c)->x(), x0 - 0.6 * (x0 - half), 1e-9);
        } else if (from == SLING_X && to == W) {
            // To the right, the letter stops where its right side touches the vowel's left side.
            EXPECT_NEAR(SceneProbe::charA(c)->x() + half,
                        SceneProbe::charB(c)->x() - SceneProbe::charB(c)->width() / 2, 1e-9);
        }
        run.app.touch(int(runtime::TouchPhase::Ended), to, SLING_Y);
        run.app.step();
        EXPECT_TRUE(std::isfinite(SceneProbe::fireVelX(c))) << name;
        // The least launch speed holds in both directions, so the sign is dropped. It also holds
        // where the finger never moved.
        EXPECT_GE(std::abs(SceneProbe::fireVelX(c)), 2000) << name;
    }
}

TEST(Combo, TheEquationIsReadStepByStepEvenWhenAFramePassesSeveralMarks) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.app.tap(SLING_X, SLING_Y);
    // The reading's counter runs for 4 s.
    ASSERT_TRUE(run.app.runUntil(
        [&] {
            // tw0 serves the settling tween as well, so the reading's counter is told apart by its
            // length of 4 s and by the consonant being back on view.
            return SceneProbe::charA(c)->visible() && SceneProbe::tw0(c) &&
                   SceneProbe::tw0(c)->totalTime() == 4;
        },
        6));
    EXPECT_EQ(SceneProbe::revealBStep(c), 0u);
    EXPECT_EQ(SceneProbe::charA(c)->x(), std::round(SceneProbe::charA(c)->x()));
    // One frame of 2.5 s passes the marks at 0.8, 1.6 and 2.4 s.
    display::Juggler::main().advanceTime(2.5);
    EXPECT_EQ(SceneProbe::revealBStep(c), 3u);
    auto& audio = AudioMan::ref();
    EXPECT_TRUE(audio.isSoundPlaying("c10"));      // 1: the consonant
    EXPECT_TRUE(audio.isSoundQueued("combo-and")); // 2: the plus, after 0.2 s
    EXPECT_TRUE(audio.isSoundPlaying("c01"));      // 3: the vowel
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("combo-makes"));
    EXPECT_TRUE(SceneProbe::plusIcon(c)->visible());
    // 2.5 + 2 = 4.5 s runs past the counter's end at 4 s, so the last two steps are due by now.
    display::Juggler::main().advanceTime(2);
    EXPECT_EQ(SceneProbe::revealBStep(c), 5u);
    EXPECT_TRUE(audio.isSoundQueuedOrPlaying("combo-makes"));
    EXPECT_TRUE(audio.isSoundQueuedOrPlaying("m00-c-0"));
    EXPECT_TRUE(SceneProbe::eqIcon(c)->visible());
    // The equation ends, its letters drop, and the next pair comes.
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::pairIndex(c) == 1; }, 6));
    EXPECT_TRUE(run.waitForSling());
    // In the first pair the prompt starts as the sling opens; later pairs open it without the
    // prompt.
    EXPECT_FALSE(audio.isSoundPlaying("combo-prompt"));
}

TEST(Combo, LyricLinesFollowTheClockWithEffectsOff) {
    ComboRun run(false);
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.skipToSong();
    EXPECT_TRUE(run.app.current()->sceneClass() == Scenes::SCENE_COMBO);
    // The module counts as complete as soon as the song starts, not when it ends.
    EXPECT_TRUE(AppMan::ref().moduleForKey("m00")->complete());
    EXPECT_TRUE(SceneProbe::moduleCompletedForFirstTime(c));
    EXPECT_EQ(SceneProbe::totalLines(c), 6u);
    // With effects off the song has no channel, so songPos runs on the scene's own time and the
    // last line time ends the song.
    EXPECT_EQ(SceneProbe::songChannel(c), nullptr);
    EXPECT_TRUE(SceneProbe::redisableSFX(c));
    EXPECT_TRUE(SceneProbe::audioBtnThrobWrapper(c)->visible());
    const auto times = SceneProbe::lineTimes(c);
    // Skips the first entry, which has no line before it, and the last, which is the end. The
    // index is read 0.05 s either side of each start.
    for (std::size_t i = 1; i + 1 < times.size(); ++i) {
        ASSERT_TRUE(
            run.app.runUntil([&] { return SceneProbe::songPos(c) >= times[i] - 0.05; }, 30));
        EXPECT_EQ(SceneProbe::lineIndex(c), int(i) - 1);
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::songPos(c) >= times[i] + 0.05; }, 1));
        EXPECT_EQ(SceneProbe::lineIndex(c), int(i));
    }
    // The current line glides into the middle of the stage.
    run.app.step(int(Combo::INTERLINE_TRANSITION_DUR / FRAME) + 2);
    EXPECT_EQ(SceneProbe::lineWrapper(c)->y(), std::round(H / 2 - 124 * 5));
    EXPECT_EQ(SceneProbe::songLines(c)[5]->scaleX(), 1);
    EXPECT_EQ(SceneProbe::songLines(c)[4]->scaleX(), Combo::MIN_LINE_SCALE);
    EXPECT_EQ(SceneProbe::songLines(c)[2]->alpha(), 0);
    ASSERT_TRUE(run.app.runUntil([&] { return run.app.nextName() == "CursiveMenu"; }, 10));
    EXPECT_NEAR(SceneProbe::songPos(c), times.back(), 2 * FRAME);
    const auto& cfg = Navi::ref().next()->configData;
    EXPECT_EQ(cfg["completedModuleKey"], "m00");
    EXPECT_EQ(cfg["moduleCompletedForFirstTime"], true);
    EXPECT_EQ(cfg["actKey"], "combo");
    EXPECT_EQ(cfg["pageIndex"], 0);
}

TEST(Combo, LyricLinesFollowTheSongChannelsPosition) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.skipToSong();
    EXPECT_FALSE(SceneProbe::audioBtnThrobWrapper(c)->visible());
    auto fake = run.fakeSongChannel();
    const std::vector<std::pair<double, int>> marks = {
        {0, 0},
        {1000 * SceneProbe::lineTimes(c)[2] + 10, 2},
        {1000 * SceneProbe::lineTimes(c)[1] + 10, 1},
        {1000 * SceneProbe::lineTimes(c)[6], 5},
        {1000 * SceneProbe::lineTimes(c)[6] + 5000, 5}};
    for (const auto& [ms, line] : marks) {
        fake->pos = ms;
        run.app.step();
        EXPECT_EQ(SceneProbe::songPos(c), ms / 1000);
        EXPECT_EQ(SceneProbe::lineIndex(c), line) << ms;
    }
    // Only the channel ends the song.
    EXPECT_EQ(run.app.nextName(), "");
}

// The normal road: with sound on, the end of the song's own channel ends the song, and the
// lyrics fade out before the menu is opened with the completion.
TEST(Combo, WithSoundOnTheSongEndsWhenItsChannelEnds) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.skipToSong();
    // A copy of the pointer, so the channel can still be asked whether it plays after the scene
    // has dropped its own.
    const auto channel = SceneProbe::songChannel(c);
    ASSERT_TRUE(channel);
    const double length = AudioMan::ref().getSoundLength("m00-song", c.assets.get());
    ASSERT_GT(length, 1);
    const double start = run.app.now();
    ASSERT_TRUE(run.app.runUntil([&] { return !channel->playing(); }, length + 1));
    const double ended = run.app.now();
    EXPECT_NEAR(ended - start, length, 2 * FRAME) << "played to its end";
    EXPECT_EQ(SceneProbe::songChannel(c), nullptr);
    ASSERT_TRUE(run.app.runUntil([&] { return run.app.nextName() == "CursiveMenu"; }, 3));
    // The wait between the channel's end and the menu is the fade of the lyrics.
    EXPECT_NEAR(run.app.now() - ended, Combo::INTERLINE_TRANSITION_DUR, 2 * FRAME);
    const auto& cfg = Navi::ref().next()->configData;
    EXPECT_EQ(cfg["completedModuleKey"], "m00");
    EXPECT_EQ(cfg["moduleCompletedForFirstTime"], true);
}

namespace {

// SongEnd calls the scene's handler directly; the others leave while the channel still counts as
// playing.
enum class Exit { SongEnd, Home, Back, BackKey };

} // namespace

TEST(Combo, TheAudioButtonPlaysThisSongAloneAndEveryExitRestoresTheSwitch) {
    for (Exit exit : {Exit::SongEnd, Exit::Home, Exit::Back, Exit::BackKey}) {
        testsupport::CleanState::reset();
        ComboRun run(false);
        ASSERT_TRUE(run.waitForSling());
        auto& c = run.combo();
        run.skipToSong();
        // Too early: the lyrics are still fading in.
        run.app.step(30);
        // A press before the button is enabled must change nothing, above all not the global
        // switch.
        c.onAudioBtn();
        EXPECT_FALSE(AudioMan::ref().sfxEnabled());
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::audioBtnEnabled(c); }, 2));
        c.onAudioBtn();
        EXPECT_TRUE(AudioMan::ref().sfxEnabled());
        EXPECT_FALSE(SceneProbe::audioBtnEnabled(c));
        // The lyrics fade out and the song starts again, with sound.
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::lineWrapper(c)->alpha() == 0; }, 2));
        run.app.step();
        EXPECT_LT(SceneProbe::songPos(c), 0.05);
        EXPECT_TRUE(SceneProbe::sfxEnabled(c));
        // The fake lets the test see whether leaving stops the song.
        auto fake = run.fakeSongChannel();
        fake->pos = 3000;
        run.app.step();
        switch (exit) {
        case Exit::SongEnd:
            c.onSongComplete();
            break;
        case Exit::Home:
            run.app.tap(991, 33);
            break;
        case Exit::Back:
            run.app.tap(33, 33);
            break;
        case Exit::BackKey:
            runtime::Runtime::ref().backKey();
            break;
        }
        // Checked at once, before the next scene has arrived, and again after it: the switch must
        // be back before other scenes can make a sound.
        EXPECT_FALSE(AudioMan::ref().sfxEnabled()) << int(exit);
        const std::string next = exit == Exit::Home ? "Home" : "CursiveMenu";
        ASSERT_TRUE(run.app.runUntilArrived(next, 5)) << int(exit);
        EXPECT_FALSE(AudioMan::ref().sfxEnabled()) << int(exit);
        // At SongEnd the song is already over, so a stop is not required there.
        if (exit != Exit::SongEnd) {
            EXPECT_TRUE(fake->stopped) << int(exit);
        }
        // Reads the switch back from the saved state: turning sound on for one song must not have
        // been stored.
        AudioMan::ref().reloadSfxEnabledfromPersistentState();
        EXPECT_FALSE(AudioMan::ref().sfxEnabled()) << int(exit);
    }
}

TEST(Combo, BackDuringTheFlightStopsItWhereItIs) {
    ComboRun run;
    ASSERT_TRUE(run.waitForSling());
    auto& c = run.combo();
    run.app.tap(SLING_X, SLING_Y);
    run.app.step(3);
    runtime::Runtime::ref().backKey();
    run.app.step();
    // The target stays set after Back, so its place can be compared over ten more frames.
    ASSERT_TRUE(SceneProbe::fireTarget(c));
    const double x = SceneProbe::fireTarget(c)->x();
    run.app.step(10);
    EXPECT_EQ(SceneProbe::fireTarget(c)->x(), x);
    EXPECT_FALSE(c.takesTouches());
    ASSERT_TRUE(run.app.runUntilArrived("CursiveMenu", 3));
    const auto* info = Navi::ref().current();
    // The whole object is compared, so a completion key in it would fail the test.
    EXPECT_EQ(info->configData, (json{{"pageIndex", 0}, {"actKey", "combo"}}));
    EXPECT_FALSE(AppMan::ref().moduleForKey("m00")->complete());
}

TEST(Combo, AFinishedModuleShowsItsVowelFinishedAndEarnsNoNewBadge) {
    std::string dataDir;
    {
        // The first app ends with this scope, and only its directory is carried over. The second
        // run can therefore know of the completion only from what was saved there.
        AppRun first;
        AppMan::ref().moduleForKey("m00")->setComplete(true);
        dataDir = first.dataDir;
    }
    testsupport::CleanState::reset();
    ComboRun run(true, dataDir);
    auto& c = run.combo();
    const auto act = AppMan::ref().activityForKey("combo");
    EXPECT_EQ(SceneProbe::charB(c)->color(), act->cursiveBrushCol);
    ASSERT_TRUE(run.waitForSling());
    // Looked at again after the intro, whose first pulse is where an unfinished module's vowel
    // changes colour.
    EXPECT_EQ(SceneProbe::charB(c)->color(), act->cursiveBrushCol);
    run.skipToSong();
    EXPECT_FALSE(SceneProbe::moduleCompletedForFirstTime(c));
}
