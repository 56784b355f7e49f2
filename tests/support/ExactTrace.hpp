#pragma once
#include "app/utils/Point.hpp"
#include "content/scenes/GuideDots.hpp"

#include <vector>

class Cursive;

namespace testsupport {

class AppRun;

// A finger that follows a stroke file's own curves on the tracing scene.
class ExactTrace {
public:
    // The stroke's curve where the scene maps it on the stage: a point every fifth sample,
    // the ends included; a single-dot stroke is its one point.
    static std::vector<Point> curveOf(const Cursive& scene, const GuideDots::Stroke& stroke);
    // One touch along the curve, press to release, a frame a point; it stops where the scene
    // closes its input.
    static void follow(AppRun& app, const Cursive& scene, const std::vector<Point>& curve);

    // The point `share` (0 to 1) of the way along `curve`, by length.
    static Point along(const std::vector<Point>& curve, double share);
    // A quick straight swipe from `a` to `b`: 17 points, about a quarter of a second at a
    // frame a point.
    static std::vector<Point> swipe(const Point& a, const Point& b);

    // The swipes that a closed stroke must not take for a trace round it: across it from its
    // start to a quarter, a half and three quarters of the way round, and back from there.
    struct LoopSwipe {
        const char* name;
        double from, to; // shares of the way round
    };
    static const std::vector<LoopSwipe>& loopSwipes();
    // One of them on the stroke whose `curve` is given.
    static void swipeAcross(AppRun& app, const Cursive& scene, const std::vector<Point>& curve,
                            const LoopSwipe& swipe);
};

} // namespace testsupport
