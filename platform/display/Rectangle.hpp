#pragma once
#include "platform/display/Point.hpp"

#include <algorithm>

namespace display {

// An axis-aligned rectangle; width and height are never negative in results of this engine.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rectangle& o) const = default;

    // Edges count as inside, so a press exactly on a border hits.
    bool contains(double px, double py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    bool contains(const Point& p) const { return contains(p.x, p.y); }

    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(left(), o.left()), t = std::max(top(), o.top());
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    Rectangle unite(const Rectangle& o) const {
        double l = std::min(left(), o.left()), t = std::min(top(), o.top());
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

} // namespace display
