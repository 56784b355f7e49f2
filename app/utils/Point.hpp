#pragma once

// A position in whatever unit the caller uses (stage points, art points, pixels).
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};
