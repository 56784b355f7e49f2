#include "content/scenes/GuideDots.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// The worked examples: factor 1, a start dot 40 points wide, small dots of radius 12, a gap of 25.
constexpr double R = 20, r = 12, g = 25;

GuideDots::Stroke straight(double length) {
    return {{{{0, 0}, {length, 0}}}, {false}};
}

// A straight cubic (controls on its ends) from a to b.
std::vector<Point> line(Point a, Point b) {
    return {a, a, b, b};
}

std::vector<double> xs(const std::vector<Point>& dots) {
    std::vector<double> out;
    for (const auto& d : dots)
        out.push_back(d.x);
    return out;
}

void expectXs(const std::vector<Point>& dots, const std::vector<double>& want) {
    ASSERT_EQ(dots.size(), want.size()) << ::testing::PrintToString(xs(dots));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(dots[i].x, want[i], 0.15) << "dot " << i;
        EXPECT_EQ(dots[i].y, 0) << "dot " << i;
    }
}

TEST(GuideDots, StraightStrokesOfTheWorkedLengths) {
    // 30: the end is too close to the lone start dot; 40: one end dot.
    expectXs(GuideDots::place(straight(30), R, r, g), {0});
    expectXs(GuideDots::place(straight(40), R, r, g), {0, 40});
    // 100: the dot at 93.9 is too close to the end, which takes its place.
    expectXs(GuideDots::place(straight(100), R, r, g), {0, 44.7, 100});
    // 175: the dot at 143.4 moves halfway between 94.1 and the end.
    expectXs(GuideDots::place(straight(175), R, r, g), {0, 44.9, 94.1, 134.5, 175});
}

TEST(GuideDots, AStrokeWithOnlyItsStartDotKeepsTheArrowUnturned) {
    const auto dots = GuideDots::place(straight(30), R, r, g);
    EXPECT_EQ(GuideDots::startArrowRotation(dots), 0);
}

TEST(GuideDots, ACornerGetsADotUnlessTheCurveRunsSmoothlyIntoTheNextSegment) {
    const Point corner{100, 0};
    for (bool smooth : {false, true}) {
        GuideDots::Stroke s{{line({0, 0}, corner), line(corner, {100, 100})}, {false, smooth}};
        const auto dots = GuideDots::place(s, R, r, g);
        bool onCorner = false;
        for (const auto& d : dots)
            onCorner = onCorner || d == corner;
        EXPECT_EQ(onCorner, !smooth) << "smooth " << smooth;
        EXPECT_EQ(dots.back(), (Point{100, 100}));
        // Every later dot keeps at least the edge gap, less the end rule's squeeze.
        for (size_t i = 2; i < dots.size(); ++i)
            EXPECT_GT(std::hypot(dots[i].x - dots[i - 1].x, dots[i].y - dots[i - 1].y), 2 * r);
    }
}

TEST(GuideDots, TheArrowTurnsToTheEndDotThatReplacesTheOnlyDotAfterTheStart) {
    // A hook: the first dot lands on the straight part, then the end rule swaps it for the end.
    GuideDots::Stroke s{{{{0, 0}, {60, 0}, {60, 0}, {60, 12}}}, {false}};
    const auto dots = GuideDots::place(s, R, r, g);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[1], (Point{60, 12}));
    EXPECT_DOUBLE_EQ(GuideDots::startArrowRotation(dots), std::atan2(12.0, 60.0));
}

TEST(GuideDots, ASingleDotStrokeHasOneDot) {
    GuideDots::Stroke s{{{{5, 7}}}, {false}};
    EXPECT_EQ(GuideDots::place(s, R, r, g), (std::vector<Point>{{5, 7}}));
}

TEST(GuideDots, SamplesTakeThreeHundredPointsWithTheEndsExact) {
    const auto pts = GuideDots::samples({{1, 2}, {3, 4}});
    ASSERT_EQ(pts.size(), 300u);
    EXPECT_EQ(pts.front(), (Point{1, 2}));
    EXPECT_EQ(pts.back(), (Point{3, 4}));
    // Walked slowly at both ends.
    EXPECT_LT(pts[1].x - pts[0].x, pts[150].x - pts[149].x);
}

TEST(GuideDots, ReadsAStrokeFileAndNamesTheFileOfAMalformedOne) {
    const auto file = nlohmann::json::parse(R"({"strokes": [
        {"name": "Path 1", "segments": [[[0, 0], [10, 0], [20, 0], [30, 0]],
                                        [[30, 0], [40, 0], [50, 0], [60, 0]]],
         "smooth": [false, true]},
        {"name": "000", "segments": [[[7, 8]]], "smooth": [false]}]})");
    const auto strokes = GuideDots::strokesFromJson(file, "cursive-c05");
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].kind(), 4u);
    EXPECT_EQ(strokes[0].smooth, (std::vector<bool>{false, true}));
    EXPECT_EQ(strokes[1].segments[0][0], (Point{7, 8}));

    for (const char* bad :
         {R"({})", R"({"strokes": []})",
          R"({"strokes": [{"segments": [[[0, 0], [1, 1], [2, 2]]], "smooth": [false]}]})",
          R"({"strokes": [{"segments": [[[0, 0], [1, 1]], [[1, 1]]], "smooth": [false, false]}]})",
          R"({"strokes": [{"segments": [[[0, 0], [1, 1]]], "smooth": []}]})",
          R"({"strokes": [{"segments": [[[0, "a"], [1, 1]]], "smooth": [false]}]})"}) {
        try {
            GuideDots::strokesFromJson(nlohmann::json::parse(bad), "drawing-d03");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("drawing-d03: ", 0), 0u) << e.what();
        }
    }
}

} // namespace
