/*
 * Checks at what times the steps of the tracing scene's intro and outro happen. Each test builds a
 * module with a single stroke, opens it through TraceRun and lets a Timeline step the app while it
 * notes sounds and named moments; the expectations then compare those notes with the planned
 * times. The Timeline does its running in the constructor, so its notes are complete once it
 * exists. Times count from the scene's arrival, and the outro test subtracts the time of
 * completion.
 */
#include "content/scenes/Cursive.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "content/models/CursiveActivity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/scenes/CursiveMenu.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "tests/content/scenes/CursiveFixture.hpp"
#include "tests/support/SceneProbe.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::SceneProbe;
using namespace cursivefixture;

// A tween starts with the frame after its call and a moment is seen a frame late.
constexpr double TOL = 4 * testsupport::AppRun::FRAME;

// A level line of 200 points with its middle at 512, 384, the board centre where the guide lies.
nlohmann::json oneStroke() {
    return strokeFile({straightStroke(412, 384, 612, 384)});
}

// Steps the run for `seconds` and notes, since the arrival, when each named moment first holds
// and when each sound leaves the delay queue (it plays then).
struct Timeline {
    // The end is counted from the present time, so a timeline may start late in a run, as the
    // outro's does.
    Timeline(TraceRun& run, std::vector<std::string> sounds,
             std::map<std::string, std::function<bool()>> moments, double seconds) {
        std::map<std::string, bool> queued;
        const double end = run.since() + seconds;
        while (run.since() < end) {
            run.app->step();
            for (const auto& s : sounds) {
                const bool q = AudioMan::ref().isSoundQueued(s);
                // A play is the step from queued to not queued: a sound in the queue until 0.3 s
                // is noted at 0.3. A sound that was not seen in the queue on an earlier step
                // leaves no note.
                if (queued[s] && !q) plays[s].push_back(run.since());
                queued[s] = q;
            }
            // The first time wins, and a condition is not asked again after it has held.
            // Conditions with side effects rely on that, such as the one that stores the spawn
            // height.
            for (const auto& [name, holds] : moments)
                if (!at.count(name) && holds()) at[name] = run.since();
        }
    }
    // Counts plays from 0 and answers -1 when there was no such play, which a test can also expect
    // on purpose.
    double play(const std::string& s, size_t i = 0) const {
        auto it = plays.find(s);
        return it != plays.end() && i < it->second.size() ? it->second[i] : -1;
    }
    // A moment that did not come reads as -1 and so fails a check against a real time.
    double moment(const std::string& m) const { return at.count(m) ? at.at(m) : -1; }
    std::map<std::string, std::vector<double>> plays;
    std::map<std::string, double> at;
};

TEST(CursiveIntro, ALetterWithInformationWordAndFeatureFirstOpened) {
    ModuleSetup m;
    m.word = m.info = m.anim = m.feature = true;
    m.strokes = oneStroke();
    TraceRun run(m);
    run.open();
    auto& s = run.scene();
    // Set once by "anim spawned" and read by "anim dropping".
    double spawnY = 0;
    // The map goes by name, so "anim dropping" is asked before "anim spawned" in each frame. In
    // the sprite's first frame it therefore compares with 0 and stays false only if the sprite
    // starts no lower than y 0. The limits of 6 and 7 s on the word's conditions pass over its
    // earlier states, because the first match would be kept.
    Timeline t(
        run, {"c05", "c05-info", "cursive-is-for", "c05-word", "cursive-prompt"},
        {{"anim spawned",
          [&] { return SceneProbe::sprite(s) && (spawnY = SceneProbe::sprite(s)->y(), true); }},
         {"anim dropping",
          [&] { return SceneProbe::sprite(s) && SceneProbe::sprite(s)->y() > spawnY; }},
         {"guide hidden", [&] { return !SceneProbe::guide(s)->visible(); }},
         {"word fading out", [&] { return run.since() > 7 && SceneProbe::word(s)->alpha() < 1; }},
         {"word hidden", [&] { return run.since() > 6 && !SceneProbe::word(s)->visible(); }},
         {"first stroke", [&] { return SceneProbe::strokeIndex(s) == 0; }},
         {"dots growing",
          [&] {
              // The images have to exist before the first one can be asked for its scale.
              return !SceneProbe::dotImgs(s).empty() && SceneProbe::dotImgs(s)[0]->scaleX() > 0;
          }}},
        13);
    EXPECT_NEAR(t.play("c05"), 0.3, TOL);
    EXPECT_NEAR(t.play("c05-info"), 1.3, TOL);
    // The letter is said a second time, after its information; index 1 picks that play.
    EXPECT_NEAR(t.play("c05", 1), 4.1, TOL);
    EXPECT_NEAR(t.play("cursive-is-for"), 4.95, TOL);
    EXPECT_NEAR(t.moment("anim spawned"), 4.6, TOL);
    // The sprite rests for 0.4 s between its appearance and its fall.
    EXPECT_NEAR(t.moment("anim dropping"), 5.0, TOL);
    EXPECT_NEAR(t.moment("guide hidden"), 5.3, TOL);
    EXPECT_NEAR(t.play("c05-word"), 5.7, TOL);
    EXPECT_NEAR(t.moment("word fading out"), 10.5, TOL); // step 4 at 10.2, after its 0.3 s
    EXPECT_NEAR(t.moment("word hidden"), 11.0, TOL);
    EXPECT_NEAR(t.moment("first stroke"), 11.8, TOL);
    // The dots follow the stroke's start by 0.5 s and the prompt by 0.2 s, all inside the 13 s
    // recorded.
    EXPECT_NEAR(t.moment("dots growing"), 12.3, TOL);
    EXPECT_NEAR(t.play("cursive-prompt"), 12.0, TOL);
}

} // namespace

namespace {

// `name` is the sound that says the module's name and `stroke` the second at which the first
// stroke begins.
struct PlainCase {
    const char* key;
    const char* name;
    double stroke;
};

class CursivePlainIntro : public testing::TestWithParam<PlainCase> {};

// Step 2 comes 0.7 s after step 1 (1.5 s, where the second worked example says 1.3 s), and the
// later steps follow from it; a shape waits 0.1 s in step 3 where a letter waits 1.5 s.
TEST_P(CursivePlainIntro, StepsFollowTheirDelays) {
    ModuleSetup m;
    // Word, information and animation stay off, which leaves the shortest intro.
    m.key = GetParam().key;
    m.strokes = oneStroke();
    TraceRun run(m);
    run.open();
    auto& s = run.scene();
    const std::string noWord = m.key + "-no-word";
    // The 2 s limit and the scale margin keep earlier growth and rounding from counting as the
    // letter's growth.
    Timeline t(run, {GetParam().name, noWord},
               {{"guide hidden", [&] { return !SceneProbe::guide(s)->visible(); }},
                {"letter grows",
                 [&] { return run.since() > 2 && SceneProbe::character(s)->scaleX() > 1.0001; }},
                {"first stroke", [&] { return SceneProbe::strokeIndex(s) == 0; }}},
               6);
    EXPECT_NEAR(t.play(GetParam().name), 0.3, TOL);
    EXPECT_NEAR(t.moment("guide hidden"), 1.5, TOL);
    // A shape has no such recording, so the expected value is the -1 of a play that did not
    // happen.
    EXPECT_NEAR(t.play(noWord), m.key[0] == 'c' ? 1.9 : -1, TOL);
    // Growth starts 0.6 s ahead of the stroke: at 4.3 s for the letter and 2.9 s for the shape.
    EXPECT_NEAR(t.moment("letter grows"), GetParam().stroke - 0.6, TOL);
    EXPECT_NEAR(t.moment("first stroke"), GetParam().stroke, TOL);
}

INSTANTIATE_TEST_SUITE_P(LetterAndShape, CursivePlainIntro,
                         testing::Values(PlainCase{"c05", "c05", 4.9},
                                         PlainCase{"d03", "d03-word", 3.5}),
                         [](const auto& info) { return std::string(info.param.key); });

// Any of the four praises in either language counts, so the test does not depend on which one is
// picked.
bool anyFeedbackPlaying() {
    for (const char* lang : {"eng", "hin"})
        for (int i = 0; i < 4; ++i)
            if (AudioMan::ref().isSoundPlaying("general-positive-feedback-" + std::to_string(i) +
                                               "-" + lang))
                return true;
    return false;
}

class CursiveOutro : public testing::TestWithParam<bool> {};

// The same outro after a first tracing and after a finished module is traced again from its
// replay state, where the letter's branch of the intro never ran.
TEST_P(CursiveOutro, ThePraisedDrawingRunsThePresentationAndFliesToItsSlot) {
    const bool retraced = GetParam();
    ModuleSetup m;
    m.word = true;
    m.strokes = oneStroke();
    TraceRun run(m);
    if (retraced) {
        // The drawing can be seeded once the app is up, and it must be there before open, so that
        // the scene finds a finished module.
        ASSERT_TRUE(run.app->runUntilArrived("Splash", 120));
        seedDrawing(m.key, 200);
    }
    run.open();
    if (retraced) {
        ASSERT_TRUE(run.app->runUntil([&] { return SceneProbe::restartEnabled(run.scene()); }, 30));
        run.app->step(40); // the restart button has grown in
        run.app->tap(SceneProbe::restartBtn(run.scene())->x(),
                     SceneProbe::restartBtn(run.scene())->y());
    }
    ASSERT_TRUE(run.traceAll());
    auto& s = run.scene();
    // traceAll returns at the completion, so this is the zero point of the outro.
    const double done = run.since();
    // Taken now because the same canvas is followed into the menu further down.
    auto canvas = SceneProbe::drawCanvas(s);
    Timeline t(
        run, {"c05"},
        {{"guide fading", [&] { return SceneProbe::guide(s)->alpha() < 1; }},
         {"guide gone", [&] { return SceneProbe::guide(s)->alpha() == 0; }},
         {"drawing shrinks", [&] { return canvas->scaleX() < 1; }},
         {"drawing at letter size",
          [&] { return std::abs(canvas->scaleX() - SceneProbe::guideToCharScale(s)) < 1e-9; }},
         {"praise", [] { return anyFeedbackPlaying(); }},
         {"word in brush colour",
          [&] {
              // Visibility alone would not do: the colour shows that the word belongs to the
              // outro.
              return SceneProbe::word(s)->visible() &&
                     SceneProbe::word(s)->color() == SceneProbe::activity(s)->cursiveBrushCol;
          }},
         {"leaving", [&] { return run.app->nextName() == "CursiveMenu"; }}},
        20);
    EXPECT_NEAR(t.moment("guide fading") - done, 0.5, TOL);
    EXPECT_NEAR(t.moment("guide gone") - done, 0.8, TOL);
    EXPECT_NEAR(t.moment("drawing shrinks") - done, 1.0, TOL);
    EXPECT_NEAR(t.moment("drawing at letter size") - done, 1.5, TOL);
    EXPECT_NEAR(t.moment("praise") - done, 1.5, TOL);
    // The letter sounds 0.3 s into the presentation, as in the intro: 3.5 + 0.3. Plays from before
    // this timeline are not in it, so index 0 is right.
    EXPECT_NEAR(t.play("c05") - done, 3.8, TOL); // the presentation again from 3.5 s
    EXPECT_GT(t.moment("word in brush colour"), done);
    // Fatal, because the checks below read what the menu is opened with.
    ASSERT_GT(t.moment("leaving"), done);
    // Its drawing flies to the module's slot, at the height it was lifted to.
    EXPECT_EQ(run.menuConfig["completedModuleKey"], "c05");
    // A module seeded as complete must not be reported as completed for the first time.
    EXPECT_EQ(run.menuConfig["moduleCompletedForFirstTime"], !retraced);
    EXPECT_EQ(run.menuConfig["actKey"], SceneProbe::activity(s)->key);
    EXPECT_EQ(run.menuConfig["pageIndex"],
              SceneProbe::activity(s)->menuPageIndexForModule(*SceneProbe::module(s)));
    // The flight's end can be checked only once the menu stands; the canvas must have a parent
    // there and lie exactly on the slot.
    ASSERT_TRUE(run.app->runUntilArrived("CursiveMenu"));
    EXPECT_TRUE(canvas->parent() != nullptr);
    EXPECT_DOUBLE_EQ(canvas->x(), MenuHandOver::centerXForMod(*SceneProbe::module(s)));
    EXPECT_DOUBLE_EQ(canvas->y(), MenuHandOver::txtYForMod(*SceneProbe::module(s)));
}

INSTANTIATE_TEST_SUITE_P(FirstAndAgain, CursiveOutro, testing::Bool(),
                         [](const auto& info) { return info.param ? "Retraced" : "First"; });

} // namespace
