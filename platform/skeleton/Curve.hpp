#pragma once

namespace skeleton {

// How a key eases towards the next one: maps the fraction of time passed between the two keys
// to the fraction of the value change. A Bezier runs from (0, 0) to (1, 1) through the control
// points (cx1, cy1) and (cx2, cy2); cx1 and cx2 lie in 0..1 so that time never runs backwards.
class Curve {
public:
    enum class Kind { Linear, Stepped, Bezier };

    Curve() = default;
    static Curve linear() { return {}; }
    static Curve stepped();
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);

    Kind kind() const { return kind_; }
    float apply(float fraction) const;

private:
    float solveBezierParameter(float x) const;

    Kind kind_ = Kind::Linear;
    float cx1_ = 0, cy1_ = 0, cx2_ = 1, cy2_ = 1;
};

} // namespace skeleton
