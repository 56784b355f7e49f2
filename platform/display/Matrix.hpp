#pragma once
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace display {

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const Matrix& o) const = default;

    Point transformPoint(double x, double y) const {
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    // The result applies this transform first, then `next`.
    Matrix then(const Matrix& next) const;
    Matrix inverted() const;
    // The axis-aligned box around the transformed corners of `r`.
    Rectangle transformRect(const Rectangle& r) const;
    bool isIdentity() const { return *this == Matrix{}; }

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);
};

} // namespace display
