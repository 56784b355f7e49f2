#pragma once

// An axis-aligned rectangle: top-left corner and size, in the caller's unit.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;
};
