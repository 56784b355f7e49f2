#pragma once
#include "app/utils/Point.hpp"

#include <vector>

// The test a touch point passes against the guide dots of a stroke: which dots may match, which
// one does, and how far the check-off runs. `matched` is the dot last matched (d) and `checked`
// the last dot checked off (c, -1 before the first).
class CursiveTouchTest {
public:
    static constexpr int LOOK_BACK = 3;
    static constexpr int LOOK_FWD = 3;
    static constexpr double NEAR_RADIUS_FACTOR = 3;
    // Share of the shortest gap between neighbouring dots of a small loop within which each of
    // its dots must be touched: under a half, so no one touch reaches two of them.
    static constexpr double LOOP_RADIUS_FACTOR = 0.4;

    struct Window {
        int first = 0;
        int last = -1;
    };

    // Until a dot is checked off only the start dot can match; later the window reaches three
    // dots either way of the match, and always the next unchecked dot. A closed stroke keeps its
    // last dot out until every dot before it is checked off.
    static Window candidateWindow(int numDots, int matched, int checked, bool closed = false);

    // Whether the stroke ends back where it starts (its last dot within the near radius of
    // the start dot): a touch at the start would otherwise match its end as well.
    static bool isClosed(const std::vector<Point>& dots, double brushRadius);

    // How close the finger must come to each dot of a small loop, a closed stroke that lies
    // wholly within the near radius of its start dot (a big dot); 0 for any other stroke. On
    // such a loop one touch is near every dot, so nearness cannot tell a swipe across it from
    // a trace round it.
    static double loopRadius(const std::vector<Point>& dots, double brushRadius);

    // The dot the point matches, or -1 when no dot of the window is within the near radius
    // (3 brush radii): the highest-indexed hit (within one brush radius) wins, else the nearest.
    static int choose(const std::vector<Point>& dots, Window window, const Point& p,
                      double brushRadius);

    // The last dot checked off once the touch matched `matched`: every dot passed counts; the
    // matched dot needs a hit, except the start dot and, on a release, the last dot. On a small
    // loop every dot after the start is checked off only when the finger comes within the loop
    // radius of it, in order.
    static int checkOffUpTo(const std::vector<Point>& dots, int checked, int matched,
                            const Point& p, double brushRadius, bool release);
};
