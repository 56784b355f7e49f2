#pragma once
#include "app/utils/Point.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The strokes of a stroke file and the guide dots laid along them. Placement works on points
// already mapped onto the stage; the tracing scene makes the images.
class GuideDots {
public:
    static constexpr int SAMPLES_PER_SEGMENT = 300;

    // One stroke: segments of 4 (cubic), 2 (straight) or 1 (a single dot) points each, and one
    // flag per segment telling whether the curve runs smoothly into it.
    struct Stroke {
        std::vector<std::vector<Point>> segments;
        std::vector<bool> smooth;
        // 4, 2 or 1, from the first segment.
        size_t kind() const { return segments.empty() ? 0 : segments.front().size(); }
    };

    // The `strokes` of a stroke file; a malformed file raises an error that names `fileName`.
    static std::vector<Stroke> strokesFromJson(const nlohmann::json& file,
                                               const std::string& fileName);

    // The sample points of one mapped segment, ends included; a straight segment is the cubic
    // with its controls on its ends.
    static std::vector<Point> samples(const std::vector<Point>& segment);

    // Dot centres in tracing order, unrounded; dot 0 is the start. `startRadius` is half the
    // start dot's width, `smallRadius` the radius of every later dot and `gap` the edge gap,
    // all in the stage points of the mapped stroke.
    static std::vector<Point> place(const Stroke& mapped, double startRadius, double smallRadius,
                                    double gap);

    // Radians from the start dot to the next dot; 0 for a stroke of one dot.
    static double startArrowRotation(const std::vector<Point>& dots);
};
