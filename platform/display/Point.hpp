#pragma once
#include <cmath>

namespace display {

// A point or a vector in some object's coordinates (points, y down).
struct Point {
    double x = 0;
    double y = 0;

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double s) const { return {x * s, y * s}; }
    bool operator==(const Point& o) const = default;
    double length() const { return std::hypot(x, y); }
    static double distance(const Point& a, const Point& b) { return (a - b).length(); }
};

} // namespace display
