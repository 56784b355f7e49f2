/*
 * Evaluates a cubic Bezier curve at one parameter or at evenly spaced ones; sample() reaches
 * cubicPoint() through pointAt() for its points.
 */
#include "platform/geom/Bezier.hpp"

namespace geom {

Bezier::Bezier(Point start, Point control1, Point control2, Point end)
    : start_(start), control1_(control1), control2_(control2), end_(end) {}

Bezier::Point Bezier::cubicPoint(Point start, Point control1, Point control2, Point end, double t) {
    // Bernstein form; at t = 0 or 1 every other weight is exactly zero.
    const double u = 1.0 - t;
    const double w0 = u * u * u;
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double w1 = 3.0 * u * u * t;
    const double w2 = 3.0 * u * t * t;
    const double w3 = t * t * t;
    return Point{w0 * start.x + w1 * control1.x + w2 * control2.x + w3 * end.x,
                 w0 * start.y + w1 * control1.y + w2 * control2.y + w3 * end.y};
}

std::vector<Bezier::Point> Bezier::sample(int count) const {
    std::vector<Point> points;
    if (count <= 0) return points;
    // With one point the division by count - 1 below would be 0 / 0.
    if (count == 1) return {start_};
    points.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        points.push_back(pointAt(static_cast<double>(j) / (count - 1)));
    return points;
}

} // namespace geom
