#include "tests/support/ExactTrace.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/SceneProbe.hpp"

namespace testsupport {

std::vector<Point> ExactTrace::curveOf(const Cursive& s, const GuideDots::Stroke& stroke) {
    const auto& guide = SceneProbe::guide(s);
    const auto info = DispoHelper::textureInfo(guide->name());
    const double f = Scaler::defaultCoordSpaceFactor;
    auto map = [&](const Point& p) {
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
    if (!SceneProbe::cursiveDrawingMode(s)) return;
    app.touch(int(Phase::Ended), curve.back().x, curve.back().y);
    app.step();
}

} // namespace testsupport
