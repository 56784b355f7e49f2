/*
 * Reads strokes out of JSON and lays guide dots along one of them. Reading throws on the first
 * fault, so placement can rely on non-empty strokes whose segments have equal point counts.
 * Between the two steps the caller maps the points onto the stage. One Placer then carries its dot
 * list through the sampled segments, so spacing runs on across the joints.
 */
#include "content/scenes/GuideDots.hpp"

#include "platform/geom/Bezier.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace {

[[noreturn]] void malformed(const std::string& fileName, const std::string& why) {
    throw std::runtime_error(fileName + ": " + why);
}

Point readPoint(const nlohmann::json& pt, const std::string& fileName) {
    if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
        malformed(fileName, "a point is not a pair of numbers");
    return {pt[0].get<double>(), pt[1].get<double>()};
}

GuideDots::Stroke readStroke(const nlohmann::json& s, const std::string& fileName) {
    // The key is looked up first because operator[] on a const JSON object needs an existing key.
    if (!s.is_object() || !s.contains("segments") || !s["segments"].is_array() ||
        s["segments"].empty())
        malformed(fileName, "a stroke has no segments");
    GuideDots::Stroke stroke;
    for (const auto& seg : s["segments"]) {
        if (!seg.is_array()) malformed(fileName, "a segment is not a list of points");
        auto& pts = stroke.segments.emplace_back();
        for (const auto& pt : seg)
            pts.push_back(readPoint(pt, fileName));
        // The points are already stored in the stroke, so the first segment is compared with
        // itself and sets the kind; a 2-point segment after a 4-point one is refused.
        if (pts.size() != stroke.kind() || (pts.size() != 1 && pts.size() != 2 && pts.size() != 4))
            malformed(fileName, "a segment has " + std::to_string(pts.size()) + " points");
    }
    // A missing list becomes an empty one and fails the size test, as there is at least one
    // segment.
    const auto& smooth = s.value("smooth", nlohmann::json::array());
    if (!smooth.is_array() || smooth.size() != stroke.segments.size())
        malformed(fileName, "a stroke needs one smooth flag per segment");
    for (const auto& flag : smooth) {
        if (!flag.is_boolean()) malformed(fileName, "a smooth flag is not true or false");
        stroke.smooth.push_back(flag.get<bool>());
    }
    return stroke;
}

double dist(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The walk along one stroke: the spacing rule for every sample and the end rule at corners.
class Placer {
public:
    Placer(double startRadius, double smallRadius, double gap)
        : R_(startRadius), r_(smallRadius), g_(gap) {}

    void start(const Point& p) { dots.push_back(p); }

    void walk(const std::vector<Point>& samples, bool nextSmooth) {
        for (size_t j = 0; j < samples.size(); ++j) {
            const double s = spacing(samples[j]);
            const bool added = s >= g_;
            if (added) dots.push_back(samples[j]);
            if (j + 1 == samples.size() && !nextSmooth && !added) endRule(samples[j], s);
        }
    }

    std::vector<Point> dots;

private:
    // Free room, to be compared with g_. Next to the start dot half a gap is enough: with R_ 20,
    // r_ 5 and g_ 10 the first small dot needs d = 30, which leaves 5 between the edges; later
    // dots need d = 20, which leaves 10.
    double spacing(const Point& p) const {
        const double d = dist(dots.back(), p);
        return dots.size() == 1 ? d - (R_ + r_ - g_ / 2) : d - 2 * r_;
    }

    // Called with s below the gap. With r_ 5 and g_ 10, s = 7 adds a dot on the end, s = 3 moves
    // the last dot midway between its neighbour and the end before adding one, and s = -2 pulls
    // the last dot onto the end. The size checks keep the start dot in place.
    void endRule(const Point& end, double s) {
        if (s > r_) {
            dots.push_back(end);
        } else if (s > 0 && dots.size() >= 3) {
            const Point& before = dots[dots.size() - 2];
            dots.back() = {(before.x + end.x) / 2, (before.y + end.y) / 2};
            dots.push_back(end);
        } else if (s < 0 && dots.size() >= 2) {
            dots.back() = end;
        }
    }

    double R_, r_, g_;
};

} // namespace

std::vector<GuideDots::Stroke> GuideDots::strokesFromJson(const nlohmann::json& file,
                                                          const std::string& fileName) {
    if (!file.is_object() || !file.contains("strokes") || !file["strokes"].is_array())
        malformed(fileName, "no list of strokes");
    std::vector<Stroke> strokes;
    for (const auto& s : file["strokes"])
        strokes.push_back(readStroke(s, fileName));
    if (strokes.empty()) malformed(fileName, "no strokes");
    return strokes;
}

std::vector<Point> GuideDots::samples(const std::vector<Point>& seg) {
    using BP = geom::Bezier::Point;
    // For two points the line is straight but not evenly sampled: at t = 0.25 the curve is 3t² -
    // 2t³ = 0.156 of the way along.
    const Point& a = seg.front();
    const Point& b = seg.size() == 4 ? seg[1] : seg.front();
    const Point& c = seg.size() == 4 ? seg[2] : seg.back();
    const Point& d = seg.back();
    const auto pts =
        geom::Bezier({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}).sample(SAMPLES_PER_SEGMENT);
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const BP& p : pts)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<Point> GuideDots::place(const Stroke& mapped, double startRadius, double smallRadius,
                                    double gap) {
    Placer placer(startRadius, smallRadius, gap);
    placer.start(mapped.segments.front().front());
    if (mapped.kind() == 1) return placer.dots;
    const size_t n = mapped.segments.size();
    for (size_t i = 0; i < n; ++i) {
        // A flag belongs to the segment it leads into, so the next one is asked. After the last
        // segment there is none, and the stroke's end gets the end rule.
        const bool nextSmooth = i + 1 < n && mapped.smooth[i + 1];
        placer.walk(samples(mapped.segments[i]), nextSmooth);
    }
    return placer.dots;
}

// The angle is 0 along +x and grows towards +y: dots at (0, 0) and (0, 10) give pi / 2.
double GuideDots::startArrowRotation(const std::vector<Point>& dots) {
    if (dots.size() < 2) return 0;
    return std::atan2(dots[1].y - dots[0].y, dots[1].x - dots[0].x);
}
