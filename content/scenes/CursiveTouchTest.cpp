/*
 * Stateless geometry over a stroke's guide dots, steered by two indices the caller keeps between
 * touches. For a touch, candidateWindow bounds the indices, choose picks one of them or -1, and
 * checkOffUpTo returns the new checked index. The closed flag comes from the caller, while
 * checkOffUpTo works out the loop radius afresh from the dots.
 */
#include "content/scenes/CursiveTouchTest.hpp"

#include <algorithm>
#include <cmath>

namespace {

double dist(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

CursiveTouchTest::Window CursiveTouchTest::candidateWindow(int numDots, int matched, int checked,
                                                           bool closed) {
    const int ahead = checked >= 0 ? LOOK_FWD : 0;
    // With 10 dots and closed set, index 9 stays out of the window while checked is below 8.
    const int reach = closed && checked < numDots - 2 ? numDots - 2 : numDots - 1;
    return {std::max(0, matched - LOOK_BACK),
            std::min(reach, std::max(checked + 1, matched + ahead))};
}

bool CursiveTouchTest::isClosed(const std::vector<Point>& dots, double brushRadius) {
    return dots.size() >= 3 && dist(dots.front(), dots.back()) <= NEAR_RADIUS_FACTOR * brushRadius;
}

double CursiveTouchTest::loopRadius(const std::vector<Point>& dots, double brushRadius) {
    if (!isClosed(dots, brushRadius)) return 0;
    double gap = brushRadius / LOOP_RADIUS_FACTOR;
    for (size_t i = 0; i < dots.size(); ++i) {
        if (dist(dots[i], dots.front()) > NEAR_RADIUS_FACTOR * brushRadius) return 0;
        if (i > 0) gap = std::min(gap, dist(dots[i], dots[i - 1]));
    }
    return LOOP_RADIUS_FACTOR * gap;
}

int CursiveTouchTest::choose(const std::vector<Point>& dots, Window window, const Point& p,
                             double brushRadius) {
    int choice = -1;
    double choiceDist = 0;
    for (int i = window.first; i <= window.last; ++i) {
        const double d = dist(dots[size_t(i)], p);
        if (d > NEAR_RADIUS_FACTOR * brushRadius) continue;
        // Hits overwrite in index order; a later dot beyond the brush radius can't displace a hit,
        // since its distance exceeds the stored one.
        if (d <= brushRadius || choice < 0 || d < choiceDist) choice = i, choiceDist = d;
    }
    return choice;
}

int CursiveTouchTest::checkOffUpTo(const std::vector<Point>& dots, int checked, int matched,
                                   const Point& p, double brushRadius, bool release) {
    const int last = int(dots.size()) - 1;
    const double loop = loopRadius(dots, brushRadius);
    for (int i = checked + 1; i <= matched; ++i) {
        const bool needsHit = i == matched && matched > 0 && !(release && i == last);
        const double reach = loop > 0 && i > 0 ? loop : needsHit ? brushRadius : HUGE_VAL;
        // Stopping at the first dot out of reach keeps the check-off contiguous; HUGE_VAL lets a
        // passed dot count at any finite distance.
        if (dist(dots[size_t(i)], p) > reach) break;
        checked = i;
    }
    return checked;
}
