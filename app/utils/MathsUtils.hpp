#pragma once
#include <span>

// Rounding, choosing among values, distances, angles and a fitting scale.
class MathsUtils {
public:
    MathsUtils() = delete;

    // The app's one rounding rule: halves go up, toward +infinity (2.5 -> 3, -2.5 -> -2).
    static double round(double val);
    static int roundToInt(double val);
    // val rounded to a multiple of step, halves up.
    static double roundToNearest(double val, double step = 1);

    // Nearest member; of two equally near the earlier wins; an empty list gives target.
    static double closestValueInArray(double target, std::span<const double> numArray);
    // First member >= target, else the last; an empty list gives target.
    static double closestValueInArrayOverOrEqualTo(double target, std::span<const double> numArray);

    static double distanceBetweenPoints(double aX, double aY, double bX, double bY);
    // Direction from b to a, in radians from -pi to pi.
    static double angleRadBetweenPoints(double aX, double aY, double bX, double bY);
    // Scale at which a src box fits whole inside the bounds (equal ratios fit the width).
    static double letterboxScale(double srcW, double srcH, double boundsW, double boundsH);
};
