/*
 * Handles rectangles by their edges, turning them back into a size only at the end.
 */
#include "app/utils/RectUtils.hpp"

#include <algorithm>

Rect RectUtils::joinRects(std::span<const Rect> rects) {
    if (rects.empty()) return {};
    // Starting from the first rectangle instead of zeros keeps the origin out of the result.
    double left = rects.front().x;
    double top = rects.front().y;
    double right = left + rects.front().width;
    double bottom = top + rects.front().height;
    for (const Rect& r : rects.subspan(1)) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    // (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
    return {left, top, right - left, bottom - top};
}

Rect RectUtils::joinRects(std::initializer_list<Rect> rects) {
    return joinRects(std::span<const Rect>(rects.begin(), rects.size()));
}

bool RectUtils::rectContainsPt(const Rect& rect, const Point& pt) {
    return rect.x <= pt.x && pt.x <= rect.x + rect.width && rect.y <= pt.y &&
           pt.y <= rect.y + rect.height;
}
