/*
 * Turns a stroke's guide data into stage points and plays them as touches on a running app.
 * curveOf() yields the curve, along() picks points on it by length, and swipe() joins two such
 * points by a straight line. follow() plays either kind of path, one frame a point.
 */
#include "tests/support/ExactTrace.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/SceneProbe.hpp"

#include <cmath>

namespace testsupport {

std::vector<Point> ExactTrace::curveOf(const Cursive& s, const GuideDots::Stroke& stroke) {
    const auto& guide = SceneProbe::guide(s);
    const auto info = DispoHelper::textureInfo(guide->name());
    const double f = Scaler::defaultCoordSpaceFactor;
    auto map = [&](const Point& p) {
        // Halves the stroke file's coordinate, takes off the texture's offset, then scales. With
        // p.x 200, offset 40, factor 0.5 and the guide at 100 this gives 100 + (100 - 40) * 0.5 =
        // 130.
        return Point{guide->x() + (p.x / 2 - info->x) * f, guide->y() + (p.y / 2 - info->y) * f};
    };
    std::vector<Point> out;
    for (const auto& seg : stroke.segments) {
        std::vector<Point> mapped;
        for (const auto& p : seg)
            mapped.push_back(map(p));
        if (mapped.size() == 1) {
            out.push_back(mapped[0]);
            continue;
        }
        const auto samples = GuideDots::samples(mapped);
        for (size_t j = 0; j < samples.size(); j += 5)
            out.push_back(samples[j]);
        // Keeps the exact end. Twelve samples give 0, 5, 10 and 11; eleven give 0, 5, 10 and 10
        // again, a zero-length step that along() has to skip.
        out.push_back(samples.back());
    }
    return out;
}

void ExactTrace::follow(AppRun& app, const Cursive& s, const std::vector<Point>& curve) {
    using Phase = runtime::TouchPhase;
    for (size_t i = 0; i < curve.size() && SceneProbe::cursiveDrawingMode(s); ++i) {
        app.touch(int(i == 0 ? Phase::Began : Phase::Moved), curve[i].x, curve[i].y);
        app.step();
    }
    // Once the scene has closed its input, no release is sent.
    if (!SceneProbe::cursiveDrawingMode(s)) return;
    app.touch(int(Phase::Ended), curve.back().x, curve.back().y);
    app.step();
}

Point ExactTrace::along(const std::vector<Point>& curve, double share) {
    auto step = [&](size_t i) {
        return std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
    };
    double total = 0;
    for (size_t i = 1; i < curve.size(); ++i)
        total += step(i);
    double left = share * total;
    for (size_t i = 1; i < curve.size(); ++i) {
        // For (0,0), (10,0), (10,30) and share 0.5 the total is 40, so 20 is left; the first step
        // takes 10, and the second is cut at 10 / 30, giving (10,10). The test for a positive
        // length avoids dividing by zero.
        if (step(i) > 0 && step(i) >= left) {
            const double t = left / step(i);
            return {curve[i - 1].x + t * (curve[i].x - curve[i - 1].x),
                    curve[i - 1].y + t * (curve[i].y - curve[i - 1].y)};
        }
        left -= step(i);
    }
    // Reached when rounding leaves a little over after the last step.
    return curve.back();
}

std::vector<Point> ExactTrace::swipe(const Point& a, const Point& b) {
    constexpr int STEPS = 16;
    std::vector<Point> out;
    for (int i = 0; i <= STEPS; ++i)
        out.push_back({a.x + (b.x - a.x) * i / STEPS, a.y + (b.y - a.y) * i / STEPS});
    return out;
}

const std::vector<ExactTrace::LoopSwipe>& ExactTrace::loopSwipes() {
    // The way back aims at share 1, the curve's last point, which on a closed stroke meets the
    // start.
    static const std::vector<LoopSwipe> swipes = {
        {"StartToQuarter", 0, 0.25}, {"StartToHalf", 0, 0.5}, {"StartToThreeQuarters", 0, 0.75},
        {"QuarterToStart", 0.25, 1}, {"HalfToStart", 0.5, 1}, {"ThreeQuartersToStart", 0.75, 1},
    };
    return swipes;
}

void ExactTrace::swipeAcross(AppRun& app, const Cursive& scene, const std::vector<Point>& curve,
                             const LoopSwipe& swipe) {
    // The qualified name is needed because the parameter `swipe` hides the method.
    follow(app, scene, ExactTrace::swipe(along(curve, swipe.from), along(curve, swipe.to)));
}

} // namespace testsupport
