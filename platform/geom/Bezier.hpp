#pragma once

#include <vector>

namespace geom {

// A cubic Bezier curve: start, two control points, end. A straight segment walked slowly at
// both ends is the curve with the first control on the start and the second on the end.
class Bezier {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const Point&) const = default;
    };

    Bezier(Point start, Point control1, Point control2, Point end);

    // The point at parameter t in [0, 1]; t = 0 and t = 1 give the end points exactly.
    static Point cubicPoint(Point start, Point control1, Point control2, Point end, double t);
    Point pointAt(double t) const { return cubicPoint(start_, control1_, control2_, end_, t); }
    // `count` points at t = j / (count - 1), j = 0 .. count - 1; one point is the start.
    std::vector<Point> sample(int count) const;

    Point start() const { return start_; }
    Point control1() const { return control1_; }
    Point control2() const { return control2_; }
    Point end() const { return end_; }

private:
    Point start_;
    Point control1_;
    Point control2_;
    Point end_;
};

} // namespace geom
