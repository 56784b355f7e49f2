/*
 * Ties a four-number curve timeline to one slot, leaving key search and easing to it and only the
 * blending to apply.
 */
#pragma once
#include "platform/skeleton/Color.hpp"
#include "platform/skeleton/CurveTimeline.hpp"

namespace skeleton {

class Skeleton;
struct BlendBase;

// Keys of a slot's colour and alpha (absolute values).
class ColorTimeline {
public:
    // Four numbers per key, matching the r, g, b, a order that addKey writes.
    explicit ColorTimeline(int slot) : slot_(slot), keys_(4) {}

    int slot() const { return slot_; }
    void addKey(float time, Color color, Curve curve);
    float lastTime() const { return keys_.lastTime(); }

    void apply(Skeleton& skeleton, const BlendBase& base, float time, float weight) const;

private:
    int slot_;
    CurveTimeline keys_;
};

} // namespace skeleton
