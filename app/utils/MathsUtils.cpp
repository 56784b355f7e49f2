/*
 * Stateless number helpers. roundToInt and roundToNearest both go through round, so halves are
 * treated alike in all three.
 */
#include "app/utils/MathsUtils.hpp"

#include <cmath>

double MathsUtils::round(double val) {
    // val - floor(val) is exact, so no value just under a half is pushed over it.
    double whole = std::floor(val);
    return val - whole >= 0.5 ? whole + 1 : whole;
}

int MathsUtils::roundToInt(double val) {
    // The rounded value must fit an int, or the cast is undefined.
    return static_cast<int>(round(val));
}

double MathsUtils::roundToNearest(double val, double step) {
    // step must not be 0. For 2.3 and step 0.5, perUnit is 2, so 4.6 rounds to 5 and comes back as
    // 2.5.
    double perUnit = 1 / step;
    return round(val * perUnit) / perUnit;
}

double MathsUtils::closestValueInArray(double target, std::span<const double> numArray) {
    if (numArray.empty()) return target;
    double best = numArray.front();
    for (double value : numArray) {
        if (value == target) return value;
        if (std::abs(value - target) < std::abs(best - target)) best = value;
    }
    return best;
}

double MathsUtils::closestValueInArrayOverOrEqualTo(double target,
                                                    std::span<const double> numArray) {
    if (numArray.empty()) return target;
    // Takes the first match in list order, so the list must ascend for this to be the smallest
    // one.
    for (double value : numArray)
        if (value >= target) return value;
    return numArray.back();
}

double MathsUtils::distanceBetweenPoints(double aX, double aY, double bX, double bY) {
    return std::sqrt((aX - bX) * (aX - bX) + (aY - bY) * (aY - bY));
}

double MathsUtils::angleRadBetweenPoints(double aX, double aY, double bX, double bY) {
    return std::atan2(aY - bY, aX - bX);
}

double MathsUtils::letterboxScale(double srcW, double srcH, double boundsW, double boundsH) {
    // The tighter side decides: 200x100 in 100x100 compares 2 with 1 and gives 100 / 200 = 0.5.
    return srcW / srcH >= boundsW / boundsH ? boundsW / srcW : boundsH / srcH;
}
