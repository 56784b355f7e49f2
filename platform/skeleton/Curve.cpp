/*
 * Turns a time fraction into an eased value fraction. For a Bezier the fraction is an x
 * coordinate, so the curve parameter is solved from x first and y is then evaluated at that
 * parameter.
 */
#include "platform/skeleton/Curve.hpp"

#include <algorithm>
#include <cmath>

namespace skeleton {

namespace {
// One coordinate of the cubic from 0 to 1 with inner control values p1, p2.
double cubic(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Derivative of cubic with respect to t, used for the Newton steps.
double cubicSlope(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}
} // namespace

Curve Curve::stepped() {
    Curve c;
    c.kind_ = Kind::Stepped;
    return c;
}

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve c;
    c.kind_ = Kind::Bezier;
    c.cx1_ = cx1, c.cy1_ = cy1, c.cx2_ = cx2, c.cy2_ = cy2;
    return c;
}

float Curve::apply(float fraction) const {
    switch (kind_) {
    case Kind::Linear:
        return fraction;
    case Kind::Stepped:
        // Holds the earlier key's value until the fraction reaches 1.
        return fraction >= 1 ? 1.0f : 0.0f;
    case Kind::Bezier:
        break;
    }
    // Pins the ends exactly and keeps the solver's input inside its starting bracket of 0..1.
    if (fraction <= 0) return 0;
    if (fraction >= 1) return 1;
    return static_cast<float>(cubic(solveBezierParameter(fraction), cy1_, cy2_));
}

// x(t) rises monotonically from 0 to 1: Newton steps, kept inside a shrinking bracket.
float Curve::solveBezierParameter(float x) const {
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 24; ++i) {
        // Since x rises with t, the sign of the error tells which end of the bracket moves to t.
        const double err = cubic(t, cx1_, cx2_) - x;
        if (std::abs(err) < 1e-7) break;
        (err > 0 ? hi : lo) = t;
        const double slope = cubicSlope(t, cx1_, cx2_);
        // A nearly flat slope yields -1, which lies outside the bracket and so forces a halving
        // step instead of a division by almost zero.
        const double next = slope > 1e-9 ? t - err / slope : -1;
        t = (next > lo && next < hi) ? next : (lo + hi) / 2;
    }
    return static_cast<float>(t);
}

} // namespace skeleton
