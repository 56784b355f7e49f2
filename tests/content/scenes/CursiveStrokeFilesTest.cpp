// Every stroke file of the pack traced through the tracing scene by a finger that follows the
// file's own curves: exactly, and shaking within the brush's radius. A scribble away from the
// guide checks nothing off.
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

} // namespace
