#pragma once
#include "platform/skeleton/Curve.hpp"

#include <vector>

namespace skeleton {

// Keys of one to four numbers each, at rising times; each key's curve leads to the next key.
class CurveTimeline {
public:
    explicit CurveTimeline(int valuesPerKey) : width_(valuesPerKey) {}

    // Keys must be added in time order (equal times allowed: a jump).
    void addKey(float time, const float* values, Curve curve);

    int valuesPerKey() const { return width_; }
    int keyCount() const { return static_cast<int>(times_.size()); }
    float lastTime() const { return times_.empty() ? 0 : times_.back(); }

    // Writes valuesPerKey() numbers at `time`; false (and nothing written) before the first key.
    bool sample(float time, float* out) const;

private:
    int width_;
    std::vector<float> times_;
    std::vector<float> values_;
    std::vector<Curve> curves_;
};

} // namespace skeleton
