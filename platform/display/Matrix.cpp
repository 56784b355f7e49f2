/*
 * Combines, inverts and applies 2D affine transforms, returning new values and leaving the
 * operands unchanged.
 */
#include "platform/display/Matrix.hpp"

#include <algorithm>
#include <cmath>

namespace display {

Matrix Matrix::then(const Matrix& n) const {
    return {a * n.a + b * n.c, a * n.b + b * n.d,          c * n.a + d * n.c,
            c * n.b + d * n.d, tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    // A scale of zero on either axis cannot be undone; the result sends every point to (-tx, -ty)
    // instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, -tx, -ty};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The shift is undone after the inverse scaling: scale 2 with tx 10 gives 0.5 and -5, so 3
    // goes to 16 and back to 3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    // All four corners are needed, since after a rotation any of them can be the outermost.
    Point p[4] = {transformPoint(r.left(), r.top()), transformPoint(r.right(), r.top()),
                  transformPoint(r.left(), r.bottom()), transformPoint(r.right(), r.bottom())};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

Matrix Matrix::rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

} // namespace display
