/*
 * Stores keys in parallel lists, with width_ consecutive values per key, and samples by finding
 * the surrounding pair and easing between them.
 */
#include "platform/skeleton/CurveTimeline.hpp"

#include <algorithm>

namespace skeleton {

void CurveTimeline::addKey(float time, const float* values, Curve curve) {
    times_.push_back(time);
    values_.insert(values_.end(), values, values + width_);
    curves_.push_back(curve);
}

bool CurveTimeline::sample(float time, float* out) const {
    if (times_.empty() || time < times_.front()) return false;
    const auto after = std::upper_bound(times_.begin(), times_.end(), time);
    // The last key at or before time; of several keys with equal times the last added wins, which
    // makes the jump.
    const std::size_t key = static_cast<std::size_t>(after - times_.begin()) - 1;
    const float* from = &values_[key * width_];
    if (after == times_.end()) {
        std::copy(from, from + width_, out);
        return true;
    }
    const float* to = from + width_;
    // The divisor is above zero because *after is later than time. Keys at 1 and 3 sampled at 2.5
    // give 1.5 / 2 = 0.75.
    const float fraction = (time - times_[key]) / (*after - times_[key]);
    const float eased = curves_[key].apply(fraction);
    for (int i = 0; i < width_; ++i)
        out[i] = from[i] + (to[i] - from[i]) * eased;
    return true;
}

} // namespace skeleton
