/*
 * Stores colours as four-number keys and adds the weighted distance between the sampled colour and
 * the blend base to the slot's colour.
 */
#include "platform/skeleton/ColorTimeline.hpp"

#include "platform/skeleton/BlendBase.hpp"
#include "platform/skeleton/Skeleton.hpp"

namespace skeleton {

void ColorTimeline::addKey(float time, Color color, Curve curve) {
    const float values[4] = {color.r, color.g, color.b, color.a};
    keys_.addKey(time, values, curve);
}

void ColorTimeline::apply(Skeleton& skeleton, const BlendBase& base, float time,
                          float weight) const {
    float v[4];
    if (!keys_.sample(time, v)) return;
    Color& c = skeleton.slots()[slot_].color;
    const Color& from = base.colors[slot_];
    // Sampled values are absolute, so the set-up colour plays no part: key 1, base 0.5 and weight
    // 0.5 add 0.25.
    c.r += (v[0] - from.r) * weight;
    c.g += (v[1] - from.g) * weight;
    c.b += (v[2] - from.b) * weight;
    c.a += (v[3] - from.a) * weight;
}

} // namespace skeleton
