#include "content/scenes/CursiveTouchTest.hpp"

#include <gtest/gtest.h>

namespace {

using T = CursiveTouchTest;

// Dots 50 points apart along x; brush radius 10, so near is within 30.
const std::vector<Point> DOTS = {{0, 0},   {50, 0},  {100, 0}, {150, 0}, {200, 0},
                                 {250, 0}, {300, 0}, {350, 0}, {400, 0}, {450, 0}};
constexpr double RHO = 10;

TEST(CursiveTouchTest, TheWindowOpensOnTheStartDotAndThenReachesThreeEachWay) {
    struct Case {
        int d, c, first, last;
    } cases[] = {
        {0, -1, 0, 0},                             // nothing checked: the start dot only
        {0, 0, 0, 3},  {5, 4, 2, 8}, {8, 8, 5, 9}, // capped at the last dot
        {2, 6, 0, 7}, // moved back: still reaches the next unchecked dot
    };
    for (const auto& k : cases) {
        const auto w = T::candidateWindow(int(DOTS.size()), k.d, k.c);
        EXPECT_EQ(w.first, k.first) << "d " << k.d << " c " << k.c;
        EXPECT_EQ(w.last, k.last) << "d " << k.d << " c " << k.c;
    }
}

TEST(CursiveTouchTest, AClosedStrokeKeepsItsLastDotOutUntilTheRestIsCheckedOff) {
    // Five dots round a loop whose last dot is back on the start.
    const std::vector<Point> loop = {{0, 0}, {-20, 20}, {0, 40}, {20, 20}, {0, 0}};
    EXPECT_TRUE(T::isClosed(loop, RHO));
    EXPECT_FALSE(T::isClosed(DOTS, RHO));
    EXPECT_FALSE(T::isClosed({{0, 0}, {0, 0}}, RHO)); // too short to go round
    struct Case {
        int d, c, last;
    } cases[] = {{0, -1, 0}, {0, 0, 3}, {2, 2, 3}, {3, 3, 4}};
    for (const auto& k : cases)
        EXPECT_EQ(T::candidateWindow(5, k.d, k.c, true).last, k.last)
            << "d " << k.d << " c " << k.c;
    // Back at the start with one dot of the way gone: the start again, not the end.
    EXPECT_EQ(T::choose(loop, T::candidateWindow(5, 1, 1, true), {0, 0}, RHO), 0);
    EXPECT_EQ(T::choose(loop, T::candidateWindow(5, 1, 1, false), {0, 0}, RHO), 4);
}

TEST(CursiveTouchTest, ASmallLoopIsCheckedOffOnlyDotByDotCloseUp) {
    // A loop of radius 8 round the origin, three dots round and the last back on the start:
    // every dot within the near radius of the start, neighbours 13.86 apart.
    const std::vector<Point> dot = {{8, 0}, {-4, 6.928}, {-4, -6.928}, {8, 0}};
    const double loop = T::loopRadius(dot, RHO);
    EXPECT_NEAR(loop, 0.4 * 13.856, 0.01);
    EXPECT_EQ(T::loopRadius(DOTS, RHO), 0);                                           // open
    EXPECT_EQ(T::loopRadius({{0, 0}, {-20, 20}, {0, 40}, {20, 20}, {0, 0}}, RHO), 0); // too big
    struct Case {
        int c, d;
        Point p;
        bool release;
        int checked;
    } cases[] = {
        {-1, 0, {0, 0}, false, 0},            // the start dot is near enough, as ever
        {0, 2, {0, 0}, false, 0},             // the middle: matched, but close to none
        {0, 2, {-4, -6.928}, false, 0},       // dot 2 before dot 1: nothing
        {0, 2, {-4 + loop, 6.928}, false, 1}, // just within reach of dot 1
        {0, 2, {-4 + loop + 0.1, 6.928}, false, 0},
        {2, 3, {8 - 2 * loop, 0}, true, 2}, // a release near the end is not enough
        {2, 3, {8 - 0.5 * loop, 0}, true, 3},
    };
    for (const auto& k : cases)
        EXPECT_EQ(T::checkOffUpTo(dot, k.c, k.d, k.p, RHO, k.release), k.checked)
            << "c " << k.c << " at " << k.p.x << ", " << k.p.y;
}

TEST(CursiveTouchTest, NearAndHitRadiiIncludeTheirBoundaries) {
    const T::Window start{0, 0};
    EXPECT_EQ(T::choose(DOTS, start, {30, 0}, RHO), 0);     // exactly 3 radii: near
    EXPECT_EQ(T::choose(DOTS, start, {30.01, 0}, RHO), -1); // just beyond: rejected
    const T::Window w{0, 3};
    // 10 from dot 1 (a hit) and 40 from dot 2: the hit.
    EXPECT_EQ(T::choose(DOTS, w, {60, 0}, RHO), 1);
}

TEST(CursiveTouchTest, TheLaterHitWinsAndOtherwiseTheNearest) {
    // Two dots 12 apart, both within the radius of a point 4 from the first.
    const std::vector<Point> close = {{0, 0}, {12, 0}, {100, 0}};
    EXPECT_EQ(T::choose(close, {0, 2}, {4, 0}, RHO), 1);
    // No hit: the nearer near dot, the lower index on a tie.
    EXPECT_EQ(T::choose(DOTS, {0, 3}, {80, 0}, RHO), 2);
    EXPECT_EQ(T::choose(DOTS, {0, 3}, {75, 0}, RHO), 1);
}

TEST(CursiveTouchTest, CheckOffPassesFreelyButTheMatchedDotNeedsAHit) {
    // c = 0, a hit on dot 3: dots 1 to 3.
    EXPECT_EQ(T::checkOffUpTo(DOTS, 0, 3, {152, 0}, RHO, false), 3);
    // Nearest to dot 3 but only near: 1 and 2.
    EXPECT_EQ(T::checkOffUpTo(DOTS, 0, 3, {170, 0}, RHO, false), 2);
    // The start dot only needs to be near.
    EXPECT_EQ(T::checkOffUpTo(DOTS, -1, 0, {25, 0}, RHO, false), 0);
    // The last dot on a release only needs to be near; on a move it needs a hit.
    EXPECT_EQ(T::checkOffUpTo(DOTS, 8, 9, {475, 0}, RHO, true), 9);
    EXPECT_EQ(T::checkOffUpTo(DOTS, 8, 9, {475, 0}, RHO, false), 8);
    // Back along the stroke nothing changes.
    EXPECT_EQ(T::checkOffUpTo(DOTS, 6, 3, {150, 0}, RHO, false), 6);
}

} // namespace
