/*
 * Runs the Cursive scene inside a running app and checks what it stores, what it replays and what
 * it hands on when it leaves. A test sets up a module, opens the scene through the fixture, drives
 * it with taps, touches and steps, and reads its inner state through SceneProbe. A drawing that
 * should already exist has to be seeded after the splash has arrived and before the scene opens.
 * The exit tests at the end cross five states with three ways out, then release the scene to see
 * that nothing of it runs on.
 */
#include "content/scenes/Cursive.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/CursiveActivity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/content/scenes/CursiveFixture.hpp"
#include "tests/support/LeaveCheck.hpp"
#include "tests/support/SceneProbe.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::SceneProbe;
using namespace cursivefixture;
using Phase = runtime::TouchPhase;

constexpr double FRAME = testsupport::AppRun::FRAME;

ModuleSetup oneStroke() {
    ModuleSetup m;
    m.strokes = strokeFile({straightStroke(412, 384, 612, 384)});
    return m;
}

// Opened from the splash with the module finished before (a drawing of `entries` entries).
struct Finished {
    explicit Finished(size_t entries = 200) : run(oneStroke()) {
        EXPECT_TRUE(run.app->runUntilArrived("Splash", 120));
        // Without a stored drawing the scene would go to the first stroke, and the wait for the
        // play button below would fail.
        seedDrawing("c05", entries);
        run.open();
        EXPECT_TRUE(run.app->runUntil([&] { return SceneProbe::replayBtnShown(s()); }, 30));
        run.app->step(30); // the play button has popped in
    }
    Cursive& s() { return run.scene(); }
    void tapPlay() {
        run.app->tap(SceneProbe::replayBtn(s())->x(), SceneProbe::replayBtn(s())->y());
    }
    TraceRun run;
};

TEST(Cursive, ATracedLetterIsWrittenCompleteWithItsDrawing) {
    TraceRun run(oneStroke());
    run.open();
    ASSERT_TRUE(run.traceAll());
    const auto traced = SceneProbe::plotData(run.scene());
    // Opens the store file a second time, so the checks read what was written and not the model in
    // memory. The writing must be done by the time traceAll() returns, not when the menu opens.
    runtime::KeyValueStore db(run.app->dataDir + "/store.db");
    EXPECT_EQ(db.get("mod-22-c05", Module::FIELD_COMPLETE), runtime::StoreValue(true));
    auto stored =
        runtime::NamedStore("mod-22-c05", &db).getObject<PlotData>(CursiveModule::FIELD_PLOT_DATA);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pts, traced->pts);
    EXPECT_EQ(stored->width, Scaler::stageW);
    EXPECT_EQ(stored->height, Scaler::stageH);
    EXPECT_EQ(stored->strokeRadius, SceneProbe::drawDotRad(run.scene()));
    EXPECT_EQ(stored->guideToCharScale, SceneProbe::guideToCharScale(run.scene()));
    ASSERT_TRUE(run.app->runUntil([&] { return run.app->nextName() == "CursiveMenu"; }, 30));
    EXPECT_EQ(run.menuConfig["moduleCompletedForFirstTime"], true);
}

TEST(Cursive, TracingAFinishedModuleAgainReplacesItsDrawing) {
    Finished f;
    const auto old = moduleOf("c05")->plotData();
    f.run.app->tap(SceneProbe::restartBtn(f.s())->x(), SceneProbe::restartBtn(f.s())->y());
    ASSERT_TRUE(f.run.traceAll());
    EXPECT_NE(moduleOf("c05")->plotData()->pts, old->pts);
    ASSERT_TRUE(f.run.app->runUntil([&] { return f.run.app->nextName() == "CursiveMenu"; }, 30));
    // The module was complete before this tracing, so the menu must not be told of a first
    // completion.
    EXPECT_EQ(f.run.menuConfig["moduleCompletedForFirstTime"], false);
}

class CursiveReplay : public testing::TestWithParam<size_t> {};

// The whole drawing, however long, in about 6 s after a 0.5 s pause.
TEST_P(CursiveReplay, RedrawsTheDrawingInSixAndAHalfSeconds) {
    Finished f(GetParam());
    f.tapPlay();
    const double pressed = f.run.since() - FRAME;
    ASSERT_TRUE(f.s().replaying());
    const double first =
        f.run.timeOf([&] { return SceneProbe::drawCanvas(f.s())->numQuads() > 0; });
    const double done = f.run.timeOf([&] { return !f.s().replaying(); }, 10);
    // Within an entry's share of the time: entries are drawn in pairs, and the count rounds.
    const double entry = 6.0 / double(GetParam() - 1);
    // With 50 entries one entry's share is 6 / 49, about 0.122 s, so the first quads may be 0.245
    // s off plus two frames. With 5000 entries the share shrinks to about 0.0012 s.
    EXPECT_NEAR(first - pressed, 0.5, 2 * entry + 2 * FRAME);
    EXPECT_NEAR(done - pressed, 6.5, entry + 2 * FRAME);
    // The same drawing stamped in one go gives the count the replay must end on, so a piece
    // skipped or drawn twice between frames would show.
    display::MeshBatch whole;
    moduleOf("c05")->plotData()->plotToMesh(whole, *SceneProbe::drawDot(f.s()),
                                            *SceneProbe::drawStroke(f.s()),
                                            SceneProbe::drawStrokeNaturalW(f.s()));
    EXPECT_EQ(SceneProbe::drawCanvas(f.s())->numQuads(), whole.numQuads());
    EXPECT_TRUE(f.run.app->runUntil([&] { return SceneProbe::replayBtnShown(f.s()); }, 1));
}

// Over the same 6 s these lengths ask for about 8, 83 and 833 entries a second, so the pace has to
// follow the length.
INSTANTIATE_TEST_SUITE_P(Lengths, CursiveReplay, testing::Values(50, 500, 5000));

// A start straight into the badge award marks its module complete with no drawing.
TEST(Cursive, ACompleteModuleWithoutADrawingIsTracedAfresh) {
    TraceRun run(oneStroke());
    ASSERT_TRUE(run.app->runUntilArrived("Splash", 120));
    // Sets the flag with no drawing behind it, so the scene cannot go by complete() alone when it
    // chooses between replaying and tracing.
    moduleOf("c05")->setComplete(true);
    run.open();
    ASSERT_TRUE(run.traceAll());
    EXPECT_TRUE(moduleOf("c05")->complete());
    ASSERT_TRUE(moduleOf("c05")->plotData());
    // A painted point takes two entries, x and y, so more than two means more than a single dot
    // was recorded.
    EXPECT_GT(moduleOf("c05")->plotData()->pts.size(), 2u);
}

TEST(Cursive, AReplayOfAnEmptyDrawingEndsAtOnce) {
    Finished f(0);
    f.tapPlay();
    // No further step is run after the tap, so even the 0.5 s pause before a replay is left out
    // when there is nothing to draw.
    EXPECT_FALSE(f.s().replaying());
    EXPECT_TRUE(SceneProbe::replayBtnShown(f.s()));
    EXPECT_TRUE(SceneProbe::restartEnabled(f.s()));
}

TEST(Cursive, RestartDuringAReplayShrinksTheDrawingAndStartsTheFirstStroke) {
    Finished f;
    f.tapPlay();
    f.run.app->step(60);
    // A copy of the points, so the check at the end would also notice a change made in place.
    const auto stored = moduleOf("c05")->plotData()->pts;
    f.run.app->tap(SceneProbe::restartBtn(f.s())->x(), SceneProbe::restartBtn(f.s())->y());
    const double pressed = f.run.since() - FRAME;
    EXPECT_FALSE(f.s().replaying());
    // The drawing has shrunk away once the guide stands ready, unseen.
    const double gone = f.run.timeOf([&] {
        return SceneProbe::guide(f.s())->visible() && SceneProbe::guide(f.s())->alpha() == 0;
    });
    // timeOf() carries on from where the call before stopped, so these calls must keep the order
    // of the events: the drawing is gone at 0.7 s, the guide is full at 1.2 s, and the stroke
    // starts with it.
    const double guideIn = f.run.timeOf([&] { return SceneProbe::guide(f.s())->alpha() == 1; });
    const double stroke = f.run.timeOf([&] { return SceneProbe::strokeIndex(f.s()) == 0; });
    EXPECT_NEAR(gone - pressed, 0.7, 2 * FRAME);
    EXPECT_NEAR(guideIn - gone, 0.5, 2 * FRAME);
    EXPECT_NEAR(stroke, guideIn, 2 * FRAME);
    EXPECT_EQ(SceneProbe::drawCanvas(f.s())->numQuads(), 0);
    EXPECT_TRUE(moduleOf("c05")->complete());
    EXPECT_EQ(moduleOf("c05")->plotData()->pts, stored);
}

TEST(Cursive, AModuleKeyThatIsNotATracingModuleIsAnError) {
    TraceRun run(oneStroke());
    EXPECT_TRUE(run.app->runUntilArrived("Splash", 120));
    // Gives the exception's text, or "built" when the constructor succeeds, so a missing throw
    // shows up as a plain mismatch. An exception of another type is not caught here.
    auto message = [](const ConfigData& c) {
        try {
            Cursive scene(c);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("built");
    };
    EXPECT_EQ(message({{"modKey", "z00"}}), "Module `z00` not found in `configData`");
    EXPECT_EQ(message(nullptr), "Module `(null)` not found in `configData`");
    EXPECT_EQ(message(ConfigData::object()), "Module `(null)` not found in `configData`");
}

TEST(Cursive, CornerButtonsAndTheWordLineOnAStageOfOneArtPointAPoint) {
    TraceRun run(oneStroke(), "", {"--window", "1000x750"});
    run.open();
    // The positions below are art points and match stage points only while both factors are 1.
    ASSERT_EQ(Scaler::defaultCoordSpaceFactor, 1);
    ASSERT_EQ(Scaler::uiCoordSpaceFactor, 1);
    auto at = [&](const std::string& name) {
        auto b = run.scene().getChildByName(name);
        return Point{b->x(), b->y()};
    };
    EXPECT_EQ(at(Cursive::TX_HOME_BTN), (Point{968, 33}));
    EXPECT_EQ(at(Cursive::TX_BACK_BTN), (Point{33, 33}));
    EXPECT_EQ(at(Cursive::TX_RESTART_BTN), (Point{33, 718}));
    EXPECT_EQ(at(Cursive::TX_PLAY_BTN), (Point{500, 375}));
    // The letter beside its word: halfway between the animation band and the bottom, unless
    // it would come closer than 10 points to the bottom.
    EXPECT_EQ(Cursive::wordBtmY(false, 120), 375);
    // The midpoint is 634 and the lowest place allowed is 750 - 50 - 10 = 690, so the midpoint
    // stands. With 120 the limit is 620, higher up than 634, so the limit is taken.
    EXPECT_EQ(Cursive::wordBtmY(true, 50), (750 + 518) / 2.0);
    EXPECT_EQ(Cursive::wordBtmY(true, 120), 750 - 120 - 10);
}

// --- exits ---

enum class State { Intro, Tracing, Outro, ReplayState, Replaying };
enum class Exit { Home, Back, BackKey };

struct ExitCase {
    State state;
    Exit exit;
};

// The arrays are indexed by enum value, so they must keep the order of State and Exit: Tracing
// with BackKey gives TracingBackKey. The test framework needs these names to be unique.
std::string nameOf(const ExitCase& c) {
    const char* states[] = {"Intro", "Tracing", "Outro", "ReplayState", "Replaying"};
    const char* exits[] = {"Home", "Back", "BackKey"};
    return std::string(states[int(c.state)]) + exits[int(c.exit)];
}

class CursiveExits : public testing::TestWithParam<ExitCase> {};

// Brings an opened scene into the given state. The two replay states rely on the caller having
// seeded a drawing before open().
void reach(TraceRun& run, State state) {
    auto& s = run.scene();
    switch (state) {
    case State::Intro:
        run.app->step(60);
        break;
    case State::Tracing:
        ASSERT_TRUE(run.runUntilInputOpen());
        run.touch(Phase::Began, SceneProbe::dots(s)[0].x, SceneProbe::dots(s)[0].y);
        run.touch(Phase::Ended, SceneProbe::dots(s)[0].x, SceneProbe::dots(s)[0].y);
        break;
    case State::Outro:
        ASSERT_TRUE(run.traceAll());
        run.app->step(90);
        break;
    case State::ReplayState:
        ASSERT_TRUE(run.app->runUntil([&] { return SceneProbe::replayBtnShown(s); }, 30));
        break;
    case State::Replaying:
        ASSERT_TRUE(run.app->runUntil([&] { return SceneProbe::replayBtnShown(s); }, 30));
        run.app->step(30);
        run.app->tap(SceneProbe::replayBtn(s)->x(), SceneProbe::replayBtn(s)->y());
        run.app->step(60);
        ASSERT_TRUE(s.replaying());
        break;
    }
}

TEST_P(CursiveExits, LeaveFromEveryStateWithoutAFlyingDrawing) {
    const auto [state, exit] = GetParam();
    // With the animation, which goes on playing, clipped, until the scene is released.
    ModuleSetup m = oneStroke();
    m.word = m.anim = m.feature = true;
    TraceRun run(m);
    const bool finished = state == State::ReplayState || state == State::Replaying;
    if (finished) {
        EXPECT_TRUE(run.app->runUntilArrived("Splash", 120));
        seedDrawing("c05", 200);
    }
    run.open();
    reach(run, state);
    auto& s = run.scene();
    // Read in the state just reached: leaving must neither complete a half-traced module nor clear
    // a finished one.
    const bool wasComplete = SceneProbe::module(s)->complete();
    testsupport::LeaveCheck check(s);
    if (exit == Exit::BackKey)
        runtime::Runtime::ref().backKey();
    else
        run.app->tap(exit == Exit::Home ? 992 : 33, 33);
    const std::string to = exit == Exit::Home ? "Home" : "CursiveMenu";
    ASSERT_TRUE(run.app->runUntil([&] { return run.app->nextName() == to; }, 2));
    EXPECT_FALSE(runtime::Runtime::ref().quitting());
    // The whole config is compared, so an early exit must not pass moduleCompletedForFirstTime to
    // the menu, not even from the outro.
    if (exit == Exit::Home)
        EXPECT_EQ(run.homeConfig,
                  (ConfigData{{"selectActivityKey", SceneProbe::activity(s)->key}}));
    else
        EXPECT_EQ(run.menuConfig,
                  (ConfigData{{"pageIndex", SceneProbe::activity(s)->menuPageIndexForModule(
                                                *SceneProbe::module(s))},
                              {"actKey", SceneProbe::activity(s)->key}}));
    ASSERT_TRUE(run.app->runUntilArrived(to));
    // The fixture still holds the scene after the arrival, which keeps s valid. It must not be
    // used once held is reset below.
    EXPECT_EQ(SceneProbe::module(s)->complete(), wasComplete);
    // Released with the scene, not handed over to the menu.
    EXPECT_NE(SceneProbe::drawCanvas(s)->parent(), &ConstantHolder::ref());
    EXPECT_EQ(ConstantHolder::ref().numRegisteredTweens(), 0u);
    run.app->step(120);
    run.held.reset(); // the fixture's hold, the last
    EXPECT_TRUE(check.sceneGone());
    EXPECT_EQ(check.tweensLeft(), 0u) << "something of the scene runs on";
}

std::vector<ExitCase> allExits() {
    std::vector<ExitCase> out;
    for (State s :
         {State::Intro, State::Tracing, State::Outro, State::ReplayState, State::Replaying})
        for (Exit e : {Exit::Home, Exit::Back, Exit::BackKey})
            out.push_back({s, e});
    return out;
}

INSTANTIATE_TEST_SUITE_P(States, CursiveExits, testing::ValuesIn(allExits()),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
