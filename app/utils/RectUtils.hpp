#pragma once
#include "app/utils/Point.hpp"
#include "app/utils/Rect.hpp"

#include <initializer_list>
#include <span>

class RectUtils {
public:
    RectUtils() = delete;

    // The smallest rectangle holding all of them; none gives the empty rectangle at (0, 0).
    static Rect joinRects(std::span<const Rect> rects);
    static Rect joinRects(std::initializer_list<Rect> rects);
    // Edges count as inside.
    static bool rectContainsPt(const Rect& rect, const Point& pt);
};
