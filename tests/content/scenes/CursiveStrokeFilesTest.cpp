// Every stroke file of the pack traced through the tracing scene by a finger that follows the
// file's own curves: exactly, and shaking within the brush's radius. A scribble away from the
// guide checks nothing off. The pack's big dots are finished only by going round them.
#include "content/scenes/Cursive.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/PlotData.hpp"
#include "content/scenes/CursiveTouchTest.hpp"
#include "platform/display/MeshBatch.hpp"
#include "tests/content/scenes/CursiveFixture.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/ExactTrace.hpp"
#include "tests/support/ObjectCoverage.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using testsupport::SceneProbe;
using namespace cursivefixture;
using Phase = runtime::TouchPhase;

std::string fileOf(const std::string& key) {
    return (key[0] == 'd' ? "drawing-" : "cursive-") + key;
}

// The pack's own module when its atlas is there, else the fixture's art over the pack's file.
ModuleSetup packModule(const std::string& key) {
    ModuleSetup m;
    m.key = key;
    m.usePack = std::filesystem::exists(testsupport::assetsDir() + "/textureatlases/" +
                                        fileOf(key) + "~1x.xml");
    std::ifstream in(testsupport::assetsDir() + "/data/cursive/" + fileOf(key) + ".json");
    m.strokes = nlohmann::json::parse(in);
    return m;
}

void follow(TraceRun& run, const std::vector<Point>& curve, double jitter, std::mt19937& rng) {
    std::uniform_real_distribution<double> off(-jitter, jitter);
    for (size_t i = 0; i < curve.size() && SceneProbe::cursiveDrawingMode(run.scene()); ++i) {
        const auto phase = i == 0 ? Phase::Began : Phase::Moved;
        run.touch(phase, curve[i].x + off(rng), curve[i].y + off(rng));
    }
    if (SceneProbe::cursiveDrawingMode(run.scene()))
        run.touch(Phase::Ended, curve.back().x + off(rng), curve.back().y + off(rng));
}

// Follows every stroke; false when a stroke does not complete.
testing::AssertionResult traceByCurves(TraceRun& run, double jitterFactor) {
    std::mt19937 rng(11);
    auto& s = run.scene();
    for (size_t k = 0; k < SceneProbe::strokes(s).size(); ++k) {
        if (!run.runUntilInputOpen(30))
            return testing::AssertionFailure() << "stroke " << k << " never opened";
        follow(run, testsupport::ExactTrace::curveOf(s, SceneProbe::strokes(s)[k]),
               jitterFactor * SceneProbe::drawDotRad(s), rng);
        if (SceneProbe::cursiveDrawingMode(s))
            return testing::AssertionFailure()
                   << "stroke " << k << " stayed open at dot " << SceneProbe::drawDotCheckIndex(s)
                   << " of " << SceneProbe::dots(s).size();
    }
    return testing::AssertionSuccess();
}

class StrokeFile : public testing::TestWithParam<std::string> {
protected:
    static TraceRun* open(std::unique_ptr<TraceRun>& run, const std::string& key) {
        run = std::make_unique<TraceRun>(packModule(key));
        run->open();
        return run.get();
    }
};

// A scribble that keeps farther than the near radius from every dot of the first stroke.
void scribble(TraceRun& run) {
    auto& s = run.scene();
    const double away = 3 * SceneProbe::drawDotRad(s) + 1;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0, Scaler::stageW), y(0, Scaler::stageH);
    int fed = 0;
    for (int tries = 0; fed < 100 && tries < 20000; ++tries) {
        const Point p{x(rng), y(rng)};
        bool far = true;
        for (const auto& d : SceneProbe::dots(s))
            far = far && std::hypot(p.x - d.x, p.y - d.y) > away;
        if (!far) continue;
        run.touch(fed == 0 ? Phase::Began : fed == 99 ? Phase::Ended : Phase::Moved, p.x, p.y);
        ++fed;
    }
    ASSERT_GT(fed, 20);
}

TEST_P(StrokeFile, AScribbleChecksNothingAndTheCurvesTracedCompleteIt) {
    std::unique_ptr<TraceRun> run;
    open(run, GetParam());
    ASSERT_TRUE(run->runUntilInputOpen(30));
    auto& s = run->scene();
    scribble(*run);
    EXPECT_EQ(SceneProbe::drawDotCheckIndex(s), -1);
    EXPECT_TRUE(SceneProbe::plotData(s)->pts.empty());
    EXPECT_TRUE(SceneProbe::cursiveDrawingMode(s));
    EXPECT_TRUE(traceByCurves(*run, 0));
    // The last pop-outs end before the completion.
    EXPECT_TRUE(run->app->runUntil([&] { return SceneProbe::module(s)->complete(); }, 2));
}

TEST_P(StrokeFile, AShakyTraceWithinTheBrushCompletes) {
    std::unique_ptr<TraceRun> run;
    open(run, GetParam());
    // Each axis within half the brush radius: never farther than 0.71 radii from the curve.
    EXPECT_TRUE(traceByCurves(*run, 0.5));
    EXPECT_TRUE(
        run->app->runUntil([&] { return SceneProbe::module(run->scene())->complete(); }, 2));
}

std::vector<std::string> allKeys() {
    std::vector<std::string> keys;
    char k[4];
    for (int i = 0; i < 48; ++i)
        std::snprintf(k, sizeof k, "c%02d", i), keys.push_back(k);
    for (int i = 0; i < 18; ++i)
        std::snprintf(k, sizeof k, "d%02d", i), keys.push_back(k);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(Pack, StrokeFile, testing::ValuesIn(allKeys()),
                         [](const auto& info) { return info.param; });

// The guide pixels within `radius` stage points of `centre` that the drawing leaves bare.
int barePixelsNear(Cursive& s, Point centre, double radius) {
    const auto guide = testsupport::ObjectCoverage::of(*SceneProbe::guide(s));
    const auto paint = testsupport::ObjectCoverage::of(*SceneProbe::drawCanvas(s));
    const double k = guide.pixelsPerPoint;
    int bare = 0;
    for (int y = 0; y < guide.height; ++y)
        for (int x = 0; x < guide.width; ++x)
            bare += std::hypot((x + 0.5) / k - centre.x, (y + 0.5) / k - centre.y) <= radius &&
                    guide.covered(x, y) && !paint.covered(x, y);
    return bare;
}

// The big dots of the pack (anusvara, visarga, the dot of nga) are loops: two taps at a dot's
// start leave it open, and the finger that goes round it leaves none of it bare.
TEST(PackDots, TappedADotStaysOpenAndTracedRoundItIsPaintedWhole) {
    for (const char* key : {"c14", "c46", "c47"}) {
        SCOPED_TRACE(key);
        testsupport::CleanState::reset(); // each module in an app of its own
        TraceRun run(packModule(key));
        run.open();
        auto& s = run.scene();
        const auto& strokes = SceneProbe::strokes(s);
        std::vector<std::pair<Point, double>> loops;
        for (size_t k = 0; k < strokes.size(); ++k) {
            ASSERT_TRUE(run.runUntilInputOpen(30));
            const auto dots = SceneProbe::dots(s);
            const double rho = SceneProbe::drawDotRad(s);
            if (CursiveTouchTest::isClosed(dots, rho)) {
                run.app->tap(dots[0].x, dots[0].y);
                run.app->tap(dots[0].x, dots[0].y);
                EXPECT_TRUE(SceneProbe::cursiveDrawingMode(s));
                EXPECT_EQ(SceneProbe::drawDotCheckIndex(s), 0);
                Point c{0, 0};
                for (const auto& d : dots)
                    c = {c.x + d.x / double(dots.size()), c.y + d.y / double(dots.size())};
                loops.push_back({c, std::hypot(dots[0].x - c.x, dots[0].y - c.y) + rho});
            }
            testsupport::ExactTrace::follow(*run.app, s,
                                            testsupport::ExactTrace::curveOf(s, strokes[k]));
            ASSERT_FALSE(SceneProbe::cursiveDrawingMode(s)) << "stroke " << k;
        }
        ASSERT_FALSE(loops.empty());
        for (const auto& [centre, radius] : loops)
            EXPECT_EQ(barePixelsNear(s, centre, radius), 0) << centre.x << ", " << centre.y;
    }
}

// Big dots under a child's finger ----------------------------------------------------------

using testsupport::ExactTrace;

constexpr int MAX_BARE_PATCH = 150; // screen pixels, as the pack checker allows

// Press, moves a frame apart, release, while the input stays open.
void touchAlong(TraceRun& run, const std::vector<Point>& points) {
    ExactTrace::follow(*run.app, run.scene(), points);
}

// What a finger does on a big dot once the strokes before it are traced.
enum class Move { Swipe, Tap, TraceRound, WobblyRound };

struct DotCase {
    std::string name;
    Move move;
    ExactTrace::LoopSwipe swipe{};
};

void PrintTo(const DotCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<DotCase> dotCases() {
    std::vector<DotCase> out;
    for (const auto& swipe : ExactTrace::loopSwipes())
        out.push_back({swipe.name, Move::Swipe, swipe});
    out.push_back({"Tap", Move::Tap});
    out.push_back({"TraceRound", Move::TraceRound});
    out.push_back({"WobblyRound", Move::WobblyRound});
    return out;
}

// Round the loop in 30 frames (half a second), swaying out and in across the curve by half a
// brush radius three times, farthest out about where the dots of a big dot stand.
std::vector<Point> wobblyRound(const std::vector<Point>& curve, double rho) {
    std::vector<Point> out;
    for (int i = 0; i <= 30; ++i) {
        const double t = i / 30.0;
        const Point p = ExactTrace::along(curve, t),
                    q = ExactTrace::along(curve, std::min(1.0, t + 0.01));
        const double dx = q.x - p.x, dy = q.y - p.y, len = std::max(1e-9, std::hypot(dx, dy));
        const double sway = 0.5 * rho * std::cos(6 * M_PI * t);
        out.push_back({p.x - dy / len * sway, p.y + dx / len * sway});
    }
    return out;
}

void play(TraceRun& run, const DotCase& c, const std::vector<Point>& curve) {
    const double rho = SceneProbe::drawDotRad(run.scene());
    switch (c.move) {
    case Move::Swipe:
        return ExactTrace::swipeAcross(*run.app, run.scene(), curve, c.swipe);
    case Move::Tap:
        return run.app->tap(curve.front().x, curve.front().y);
    case Move::TraceRound:
        return touchAlong(run, curve);
    case Move::WobblyRound:
        return touchAlong(run, wobblyRound(curve, rho));
    }
}

// Where a loop's ink lies: round the centre of its curve, out to a brush radius beyond it.
struct Loop {
    Point centre;
    double radius;
};

Loop loopOf(const std::vector<Point>& curve, double rho) {
    Loop out{{0, 0}, 0};
    for (const auto& p : curve)
        out.centre = {out.centre.x + p.x / double(curve.size()),
                      out.centre.y + p.y / double(curve.size())};
    for (const auto& p : curve)
        out.radius = std::max(out.radius, std::hypot(p.x - out.centre.x, p.y - out.centre.y) + rho);
    return out;
}

// The size of the largest 8-connected patch of set cells of a `w` wide raster; it is cleared.
int largestPatch(std::vector<char>& cells, int w) {
    const int h = int(cells.size()) / w;
    int largest = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        std::vector<size_t> todo;
        if (cells[i]) todo.push_back(i), cells[i] = 0;
        int n = 0;
        for (; !todo.empty(); ++n) {
            const int at = int(todo.back());
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % w + dx, y = at / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || !cells[size_t(y * w + x)]) continue;
                    cells[size_t(y * w + x)] = 0;
                    todo.push_back(size_t(y * w + x));
                }
        }
        largest = std::max(largest, n);
    }
    return largest;
}

// The largest patch of the guide that the drawing leaves bare in `loop`, in screen pixels.
int largestBarePatch(Cursive& s, const Loop& loop) {
    const auto guide = testsupport::ObjectCoverage::of(*SceneProbe::guide(s));
    const auto paint = testsupport::ObjectCoverage::of(*SceneProbe::drawCanvas(s));
    const double k = guide.pixelsPerPoint;
    std::vector<char> bare(size_t(guide.width) * size_t(guide.height));
    for (int y = 0; y < guide.height; ++y)
        for (int x = 0; x < guide.width; ++x)
            bare[size_t(y * guide.width + x)] =
                std::hypot((x + 0.5) / k - loop.centre.x, (y + 0.5) / k - loop.centre.y) <=
                    loop.radius &&
                guide.covered(x, y) && !paint.covered(x, y);
    return largestPatch(bare, guide.width);
}

class BigDot : public testing::TestWithParam<std::tuple<std::string, DotCase>> {};

// On each big dot (a closed stroke smaller than the near radius) a swipe across it either leaves
// it open or finishes it painted; the finger that goes round it, exactly or wobbly and quick,
// finishes it painted; a tap leaves it open.
TEST_P(BigDot, ASwipeOrTapFinishesNoDotUnpaintedAndATraceRoundFinishesIt) {
    const auto& [key, c] = GetParam();
    TraceRun run(packModule(key));
    run.open();
    auto& s = run.scene();
    const auto& strokes = SceneProbe::strokes(s);
    int loops = 0;
    for (size_t k = 0; k < strokes.size(); ++k) {
        ASSERT_TRUE(run.runUntilInputOpen(30)) << "stroke " << k;
        const auto dots = SceneProbe::dots(s);
        const double rho = SceneProbe::drawDotRad(s);
        const auto curve = ExactTrace::curveOf(s, strokes[k]);
        if (!CursiveTouchTest::isClosed(dots, rho)) {
            touchAlong(run, curve);
            ASSERT_FALSE(SceneProbe::cursiveDrawingMode(s)) << "stroke " << k;
            continue;
        }
        ++loops;
        play(run, c, curve);
        const bool finished = !SceneProbe::cursiveDrawingMode(s);
        const Loop loop = loopOf(curve, rho);
        if (c.move == Move::TraceRound || c.move == Move::WobblyRound || c.move == Move::Tap) {
            EXPECT_EQ(finished, c.move != Move::Tap) << "stroke " << k;
        }
        if (!finished) {
            // Left open, the dot is still finished by going round it.
            touchAlong(run, curve);
            ASSERT_FALSE(SceneProbe::cursiveDrawingMode(s)) << "stroke " << k;
        }
        EXPECT_LE(largestBarePatch(s, loop), MAX_BARE_PATCH)
            << "stroke " << k << (finished ? " finished by the move" : " traced round after it");
    }
    EXPECT_GT(loops, 0);
}

INSTANTIATE_TEST_SUITE_P(Pack, BigDot,
                         testing::Combine(testing::Values("c14", "c46", "c47"),
                                          testing::ValuesIn(dotCases())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + std::get<1>(info.param).name;
                         });

} // namespace
