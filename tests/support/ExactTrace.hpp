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
};

} // namespace testsupport
