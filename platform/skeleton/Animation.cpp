/*
 * Finds the latest key over an animation's timelines and blends them into a skeleton at a given
 * weight.
 */
#include "platform/skeleton/Animation.hpp"

#include <algorithm>

namespace skeleton {

const Animation& Animation::empty() {
    static const Animation none("<empty>");
    return none;
}

float Animation::lastKeyTime() const {
    float last = std::max(drawOrder.lastTime(), events.lastTime());
    for (const auto& t : bones)
        last = std::max(last, t.keys().lastTime());
    for (const auto& t : colors)
        last = std::max(last, t.lastTime());
    for (const auto& t : attachments)
        last = std::max(last, t.lastTime());
    return last;
}

void Animation::apply(Skeleton& skeleton, const BlendBase& base, float time, float weight) const {
    if (weight <= 0) return;
    for (const auto& t : bones)
        t.apply(skeleton, base, time, weight);
    for (const auto& t : colors)
        t.apply(skeleton, base, time, weight);
    // With an incoming weight of 0.4 the outgoing 0.6 does the switching. At exactly 0.5 both
    // sides pass, so the one applied later can override the other.
    if (weight < 0.5f) return;
    for (const auto& t : attachments)
        t.apply(skeleton, time);
    drawOrder.apply(skeleton, time);
}

} // namespace skeleton
