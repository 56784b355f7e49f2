/*
 * Feeds touches to the Cursive scene while a stroke is being traced and checks what they do to the
 * dots, the paint, the recorded points, the hint and the restart button. Tracing opens a module
 * and waits until the first stroke takes input; its helpers then send touches in stage points and
 * read the result back through SceneProbe. Timed tests run the app until a condition holds and
 * compare the time passed since a press or the start of a stroke. The strokes are built in code,
 * so the dots follow from the geometry each test picks.
 */
#include "content/scenes/Cursive.hpp"

#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/MeshBatch.hpp"
#include "tests/content/scenes/CursiveFixture.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/SceneProbe.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::SceneProbe;
using namespace cursivefixture;
using Phase = runtime::TouchPhase;

constexpr double FRAME = testsupport::AppRun::FRAME;

// One straight stroke of five dots at y 384: x 412, 457.2, 506.5, 556.2 and 612.
ModuleSetup fiveDots(const std::string& key = "c05") {
    ModuleSetup m;
    m.key = key;
    m.strokes = strokeFile({straightStroke(412, 384, 612, 384)});
    return m;
}

// The module open with its first stroke's input open.
struct Tracing {
    explicit Tracing(ModuleSetup m = fiveDots()) : run(m) {
        run.open();
        EXPECT_TRUE(run.runUntilInputOpen());
    }
    Cursive& s() { return run.scene(); }
    Point dot(int i) { return SceneProbe::dots(s()).at(size_t(i)); }
    void at(Phase phase, Point p) { run.touch(phase, p.x, p.y); }
    void tapRestart() {
        run.app->tap(SceneProbe::restartBtn(s())->x(), SceneProbe::restartBtn(s())->y());
    }
    int quads() { return SceneProbe::drawCanvas(s())->numQuads(); }
    // A live reference into the record, which grows with later touches, so a test that compares
    // sizes has to save size() first.
    const std::vector<PlotData::Entry>& pts() { return SceneProbe::plotData(s())->pts; }
    TraceRun run;
};

TEST(CursiveTracing, AFirstTouchMustBeNearTheStartDot) {
    Tracing t;
    const double rho = SceneProbe::drawDotRad(t.s());
    EXPECT_EQ(SceneProbe::dots(t.s()).size(), 5u);
    // Just past three brush radii is refused, while two radii is near enough though outside the
    // one radius of a hit. The refused touch-down does not spoil the gesture: the move after it
    // can still begin the stroke.
    t.at(Phase::Began, {t.dot(0).x, t.dot(0).y + 3 * rho + 1});
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), -1);
    EXPECT_EQ(t.quads(), 0);
    EXPECT_TRUE(t.pts().empty());
    EXPECT_FALSE(SceneProbe::restartEnabled(t.s()));
    // Near enough, though not a hit: the start dot is checked off and the point painted.
    t.at(Phase::Moved, {t.dot(0).x, t.dot(0).y + 2 * rho});
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), 0);
    EXPECT_EQ(t.quads(), 1);
    EXPECT_TRUE(SceneProbe::restartEnabled(t.s()));
}

TEST(CursiveTracing, WhatIsRecordedIsWhatIsPainted) {
    Tracing t;
    const Point a = t.dot(0), b{a.x + 5, a.y}, c{b.x + 0.5, b.y}, d{b.x + 10, b.y};
    t.at(Phase::Began, a);
    t.at(Phase::Moved, b);
    t.at(Phase::Moved, c); // within a tenth of the band's width of b: skipped
    t.at(Phase::Ended, d);
    using E = PlotData::Entry;
    // A join marker, recorded twice so that it fills a pair of entries as a point's x and y do. A
    // pair of markers between two points stands for the band joining them: three points and two
    // joins make ten entries.
    const E mark{0, true};
    EXPECT_EQ(t.pts(),
              (std::vector<E>{{a.x}, {a.y}, mark, mark, {b.x}, {b.y}, mark, mark, {d.x}, {d.y}}));
    EXPECT_EQ(t.quads(), 5); // three dots, two bands
    // The record drawn again stamps the same quads.
    display::MeshBatch again;
    SceneProbe::plotData(t.s())->plotToMesh(again, *SceneProbe::drawDot(t.s()),
                                            *SceneProbe::drawStroke(t.s()),
                                            SceneProbe::drawStrokeNaturalW(t.s()));
    EXPECT_EQ(again.numQuads(), t.quads());
}

TEST(CursiveTracing, AFingerThatSkipsAheadChecksOffTheDotsPassed) {
    Tracing t;
    t.at(Phase::Began, t.dot(0));
    t.at(Phase::Moved, t.dot(3));
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), 3);
    EXPECT_EQ(SceneProbe::drawDotIndex(t.s()), 3);
    // Two touches checked off dots 0 to 3, and the skipped dots 1 and 2 get pop-outs as well.
    EXPECT_EQ(t.s().numDotOutEntries(), 4u);
}

TEST(CursiveTracing, ALiftOrAStrayBreaksTheLineButNotTheStroke) {
    Tracing t;
    t.at(Phase::Began, t.dot(0));
    t.at(Phase::Moved, t.dot(1));
    t.at(Phase::Ended, t.dot(2)); // lifted mid-stroke
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), 2);
    EXPECT_TRUE(SceneProbe::cursiveDrawingMode(t.s()));
    const size_t before = t.pts().size();
    t.at(Phase::Began, t.dot(3)); // a new mark, no join marker
    // A point that carried on the line would add four entries, two markers and then x and y. Two
    // entries mean that the line starts afresh.
    ASSERT_EQ(t.pts().size(), before + 2);
    EXPECT_FALSE(t.pts()[before].joinMarker);
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), 3);
    t.at(Phase::Moved, {t.dot(3).x, 700}); // far from every dot: rejected
    EXPECT_FALSE(SceneProbe::lastDrawPtWasValid(t.s()));
    t.at(Phase::Moved, t.dot(4));
    EXPECT_FALSE(t.pts()[t.pts().size() - 2].joinMarker);
    // The last dot completes the stroke and closes the input.
    EXPECT_FALSE(SceneProbe::cursiveDrawingMode(t.s()));
}

TEST(CursiveTracing, RestartMidStrokePopsTheRestNewestFirstThenWipesAndStartsOver) {
    Tracing t;
    t.at(Phase::Began, t.dot(0));
    t.at(Phase::Ended, t.dot(1));
    t.run.app->step(30); // the check-off pop-outs are over
    const auto drawing = SceneProbe::plotData(t.s());
    const int quads = t.quads();
    ASSERT_GT(quads, 0);
    // Dots 0 and 1 are checked off, so 2, 3 and 4 are left. Their images are held here because
    // they are asked for their parent after restart has taken them away.
    auto last = SceneProbe::dotImgs(t.s())[4], firstUnchecked = SceneProbe::dotImgs(t.s())[2];
    t.tapRestart();
    const double pressed = t.run.since() - FRAME;
    const double lastGone = t.run.timeOf([&] { return !last->parent(); });
    const double firstGone = t.run.timeOf([&] { return !firstUnchecked->parent(); });
    // Three dots pop, 0.02 s apart, for 0.3 s each; the wipe starts 0.36 s after the press.
    EXPECT_NEAR(lastGone - pressed, 0.3, 2 * FRAME);
    // Dot 4 goes first, dot 3 starts 0.02 s later and dot 2 at 0.04 s, so dot 2 is gone at 0.34 s.
    // The wipe waits 0.3 + 3 * 0.02 = 0.36 s.
    EXPECT_NEAR(firstGone - pressed, 0.34, 2 * FRAME);
    const double wiping = t.run.timeOf([&] { return t.quads() < quads; });
    EXPECT_NEAR(wiping - pressed, 0.36, 2 * FRAME);
    const double wiped = t.run.timeOf([&] { return t.quads() == 0; });
    // The wipe takes 0.004 s a quad, capped at 0.6 s from 150 quads on. Two dots and a band are 3
    // quads, so about 0.012 s here.
    EXPECT_NEAR(wiped - wiping, std::min(0.6, 0.001 * 4 * quads), 2 * FRAME);
    ASSERT_TRUE(t.run.runUntilInputOpen());
    EXPECT_EQ(SceneProbe::strokeIndex(t.s()), 0);
    EXPECT_EQ(SceneProbe::dots(t.s()).size(), 5u);
    EXPECT_EQ(SceneProbe::plotData(t.s()), drawing);
    EXPECT_TRUE(drawing->pts.empty());
}

// The first accepted point grows the restart button in; pressed meanwhile, it takes its press
// scale at once, as at any other time.
TEST(CursiveTracing, TheRestartButtonShrinksWhenPressedWhileItGrowsIn) {
    Tracing t;
    auto& btn = *SceneProbe::restartBtn(t.s());
    t.at(Phase::Began, t.dot(0));
    t.at(Phase::Ended, t.dot(0));
    t.run.app->step(3);
    ASSERT_GT(btn.scaleX(), 0);
    ASSERT_LT(btn.scaleX(), 1);
    // The press must win over the growth still running, and the release goes to full size, not
    // back to the half-grown scale.
    btn.setState(display::ButtonState::DOWN);
    EXPECT_EQ(btn.scaleX(), AppTheme::BTN_DOWN_SCALE);
    btn.setState(display::ButtonState::UP);
    EXPECT_EQ(btn.scaleX(), 1);
}

TEST(CursiveTracing, RestartDuringCheckOffLetsThePopOutsFinish) {
    Tracing t;
    t.at(Phase::Began, t.dot(0));
    t.at(Phase::Ended, t.dot(3));
    // Dot 1 was passed on the way to dot 3, so it is already popping out when restart is pressed.
    // Its image must stay until that has ended.
    auto popping = SceneProbe::dotImgs(t.s())[1];
    t.tapRestart();
    EXPECT_TRUE(popping->parent());
    EXPECT_TRUE(t.run.timeOf([&] { return !popping->parent(); }, 1) > 0);
    ASSERT_TRUE(t.run.runUntilInputOpen());
    EXPECT_EQ(SceneProbe::strokeIndex(t.s()), 0);
    EXPECT_EQ(t.quads(), 0);
}

TEST(CursiveTracing, RestartWhileALaterStrokesDotsRiseTakesThemAwayAtOnce) {
    ModuleSetup m = fiveDots();
    m.strokes =
        strokeFile({straightStroke(412, 384, 612, 384), straightStroke(412, 484, 612, 484)});
    Tracing t(m);
    t.run.traceStroke();
    ASSERT_TRUE(t.run.app->runUntil([&] { return SceneProbe::strokeIndex(t.s()) == 1; }, 5));
    t.run.app->step(10);
    ASSERT_TRUE(t.s().dotsInRunning());
    const int quads = t.quads();
    // A copy of the list, since restart empties the scene's dots. Images still rising are taken
    // off at once, whereas risen ones pop out first.
    auto rising = SceneProbe::dotImgs(t.s());
    t.tapRestart();
    const double pressed = t.run.since() - FRAME;
    for (const auto& img : rising)
        EXPECT_FALSE(img->parent());
    EXPECT_TRUE(SceneProbe::dots(t.s()).empty());
    const double wiping = t.run.timeOf([&] { return t.quads() < quads; });
    // No dot has to pop, so the wait is the bare 0.3 s; three dots made it 0.36 s in the
    // mid-stroke test.
    EXPECT_NEAR(wiping - pressed, 0.3, 2 * FRAME);
    ASSERT_TRUE(t.run.runUntilInputOpen());
    EXPECT_EQ(SceneProbe::strokeIndex(t.s()), 0);
}

TEST(CursiveTracing, EveryDotOfTheNextStrokeRisesAfterACompletedOne) {
    ModuleSetup m = fiveDots();
    m.strokes =
        strokeFile({straightStroke(412, 384, 612, 384), straightStroke(412, 484, 712, 484)});
    Tracing t(m);
    t.run.traceStroke();
    // No hint between the strokes: it comes back once the next stroke's dots have risen.
    bool hinted = false;
    ASSERT_TRUE(t.run.app->runUntil(
        [&] {
            // The end is tested before the hint, because the hint starts once the dots have risen
            // and must not be counted as one between the strokes.
            if (SceneProbe::strokeIndex(t.s()) == 1 && !t.s().dotsInRunning()) return true;
            hinted = hinted || t.s().hintRunning();
            return false;
        },
        5));
    EXPECT_FALSE(hinted);
    EXPECT_TRUE(t.s().hintRunning());
    for (const auto& img : SceneProbe::dotImgs(t.s()))
        EXPECT_EQ(img->scaleX(), 1) << img->name();
}

TEST(CursiveTracing, AnIdleChildIsHintedAtTheNextDot) {
    Tracing t;
    ASSERT_TRUE(t.run.app->runUntil([&] { return t.s().hintRunning(); }, 3));
    const double queued = t.run.since();
    auto dot0 = SceneProbe::dotImgs(t.s())[0];
    const double place = std::round(t.dot(0).y);
    const double up = t.run.timeOf([&] { return dot0->y() <= place - 2.5; });
    // The hint waits 2.5 s, then lifts the dot 2.5 points in 0.15 s. The swing down to 2.5 below
    // its place is twice as far and takes 0.3 s.
    EXPECT_NEAR(up - queued, 2.5 + 0.15, 2 * FRAME);
    const double down = t.run.timeOf([&] { return dot0->y() >= place + 2.5; });
    EXPECT_NEAR(down - up, 0.3, 2 * FRAME);
    // A check-off moves the hint on and starts its wait again.
    t.at(Phase::Began, t.dot(0));
    EXPECT_EQ(SceneProbe::hintIndex(t.s()), 1);
    // 2.4 s is still within the new wait. Another 0.3 s makes 2.7 s, just after the top of the
    // swing at 2.65 s, so the dot is above its place.
    t.run.app->step(int(2.4 / FRAME));
    EXPECT_EQ(SceneProbe::dotImgs(t.s())[1]->y(), std::round(t.dot(1).y));
    t.run.app->step(int(0.3 / FRAME));
    EXPECT_LT(SceneProbe::dotImgs(t.s())[1]->y(), std::round(t.dot(1).y));
}

TEST(CursiveTracing, TwelveDotsRiseOneAfterAnotherWhileTheInputOpens) {
    // A straight line that makes exactly twelve dots.
    double length = 500;
    auto count = [](double l) {
        return GuideDots::place({{{{0, 0}, {l, 0}}}, {false}}, 20, 12, 25).size();
    };
    // The length only grows, so the search needs a start that gives twelve dots or fewer.
    while (count(length) != 12)
        length += 1;
    ModuleSetup m;
    m.strokes = strokeFile({straightStroke(512 - length / 2, 384, 512 + length / 2, 384)});
    TraceRun run(m);
    run.open();
    ASSERT_TRUE(run.app->runUntil([&] { return SceneProbe::strokeIndex(run.scene()) == 0; }, 10));
    const double start = run.since();
    auto& s = run.scene();
    ASSERT_EQ(SceneProbe::dots(s).size(), 12u);
    auto eleven = SceneProbe::dotImgs(s)[11];
    const double place = std::round(SceneProbe::dots(s)[11].y);
    // The input opens at 1.0 s, before the twelfth dot starts to grow at 0.5 + 11 * 2 / 38, about
    // 1.079 s. The calls must follow that order, since timeOf() only looks forward.
    const double input = run.timeOf([&] { return SceneProbe::cursiveDrawingMode(s); });
    const double grows = run.timeOf([&] { return eleven->scaleX() > 0; });
    EXPECT_FALSE(s.hintRunning());
    const double settled =
        run.timeOf([&] { return eleven->y() == place && eleven->scaleX() == 1; });
    const double hinted = run.timeOf([&] { return s.hintRunning(); });
    EXPECT_NEAR(input - start, 0.5 + 0.5, 2 * FRAME);
    EXPECT_NEAR(grows - start, 0.5 + 11 * 2.0 / 38, 2 * FRAME);
    EXPECT_NEAR(settled - grows, 0.27, 2 * FRAME);
    EXPECT_NEAR(hinted, settled, 2 * FRAME);
}

// A small round loop of radius r (stage points) around (x, y), from its top anticlockwise and
// back to its top, as the stroke files draw a big dot.
nlohmann::json loopStroke(double x, double y, double r) {
    // With handles of 0.5523 r a cubic curve comes very close to a quarter circle; a radius of 27
    // gives about 14.9.
    const double k = 0.5523 * r;
    // Stroke files count two units to a stage point, so (512, 357) is written as (1024, 714).
    auto at = [](double px, double py) { return nlohmann::json::array({px * 2, py * 2}); };
    using nlohmann::json;
    json segs = json::array(
        {json::array({at(x, y - r), at(x - k, y - r), at(x - r, y - k), at(x - r, y)}),
         json::array({at(x - r, y), at(x - r, y + k), at(x - k, y + r), at(x, y + r)}),
         json::array({at(x, y + r), at(x + k, y + r), at(x + r, y + k), at(x + r, y)}),
         json::array({at(x + r, y), at(x + r, y - k), at(x + k, y - r), at(x, y - r)})});
    return {{"name", "Path 1"}, {"segments", segs}, {"smooth", {false, true, true, true}}};
}

TEST(CursiveTracing, AClosedLoopIsTracedRoundNotTappedAway) {
    ModuleSetup m;
    m.strokes = strokeFile({loopStroke(512, 384, 27), straightStroke(412, 500, 612, 500)});
    Tracing t(m);
    const auto& dots = SceneProbe::dots(t.s());
    const int n = int(dots.size());
    ASSERT_GE(n, 4);
    // The last dot lies on the first, so a touch at the start is within reach of both. The taps
    // below test nothing unless that holds.
    ASSERT_LT(std::hypot(dots.back().x - dots[0].x, dots.back().y - dots[0].y), 1.0);
    // Taps at the start, and a press held there: only the start dot is checked off.
    for (auto phase : {Phase::Began, Phase::Ended, Phase::Began, Phase::Ended, Phase::Began})
        t.at(phase, t.dot(0));
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), 0);
    EXPECT_TRUE(SceneProbe::cursiveDrawingMode(t.s()));
    EXPECT_EQ(SceneProbe::strokeIndex(t.s()), 0);
    // Round the loop dot by dot, back to the start: the end dot is taken there at last.
    for (int i = 1; i < n - 1; ++i)
        t.at(Phase::Moved, t.dot(i));
    // The last of the five touches was never lifted, and the moves go on from it. They stop one
    // dot short, so the input must still be open for the end dot.
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), n - 2);
    t.at(Phase::Moved, t.dot(n - 1));
    EXPECT_FALSE(SceneProbe::cursiveDrawingMode(t.s()));
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(t.s()), n - 1);
}

TEST(CursiveTracing, AStrokeTakenFromABrushRadiusShortIsPaintedToItsEnd) {
    Tracing t;
    const double rho = SceneProbe::drawDotRad(t.s());
    for (int i = 0; i < 4; ++i)
        t.at(i == 0 ? Phase::Began : Phase::Moved, t.dot(i));
    const Point shortOfEnd{t.dot(4).x - 0.9 * rho, t.dot(4).y};
    t.at(Phase::Moved, shortOfEnd);
    EXPECT_FALSE(SceneProbe::cursiveDrawingMode(t.s()));
    const auto& pts = t.pts();
    // The record ends in six entries: x and y of the touch, two markers, then x and y of the end
    // dot. A touch 0.9 of a radius away is a hit, so the stroke closes there and the scene adds
    // the rest.
    ASSERT_GE(pts.size(), 8u);
    // The touch, then a band on to the end dot.
    EXPECT_EQ(pts[pts.size() - 6].value, shortOfEnd.x);
    EXPECT_TRUE(pts[pts.size() - 4].joinMarker);
    EXPECT_EQ(pts[pts.size() - 2].value, t.dot(4).x);
    EXPECT_EQ(pts.back().value, t.dot(4).y);
}

TEST(CursiveTracing, AShapesBrushIsFourFifthsOfALetters) {
    double letterRad = 0;
    {
        // The block ends this run before the state is reset and the second run starts.
        TraceRun letter(fiveDots("c05"));
        letter.open();
        letterRad = SceneProbe::drawDotRad(letter.scene());
    }
    testsupport::CleanState::reset();
    TraceRun shape(fiveDots("d03"));
    shape.open();
    // Both runs use the same stroke, so only the module key differs. A letter's radius of 10 would
    // make a shape's 8.
    EXPECT_NEAR(SceneProbe::drawDotRad(shape.scene()) / letterRad, 0.8, 1e-9);
}

} // namespace
