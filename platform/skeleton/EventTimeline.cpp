/*
 * Gathers the events passed between two track times, walking through each loop pass that the
 * interval touches.
 */
#include "platform/skeleton/EventTimeline.hpp"

#include <algorithm>
#include <cmath>

namespace skeleton {

void EventTimeline::collect(float after, float upTo, bool loop, float duration,
                            std::vector<Event>& out) const {
    if (events_.empty() || upTo <= after) return;
    if (!loop || duration <= 0) {
        collectPass(0, after, std::min(upTo, std::max(duration, lastTime())), out);
        return;
    }
    // A negative after lets an event at time 0 fire, yet the passes still start at 0. With
    // duration 2, after 1.5 and upTo 4.5, passes 0 to 2 start at 0, 2 and 4, so an event at 0.5
    // fires at 2.5 and 4.5.
    const double first = std::floor(std::max(after, 0.0f) / duration);
    const double last = std::floor(upTo / duration);
    for (double pass = first; pass <= last; ++pass)
        collectPass(static_cast<float>(pass * duration), after, upTo, out);
}

void EventTimeline::collectPass(float passStart, float after, float upTo,
                                std::vector<Event>& out) const {
    for (const Event& e : events_) {
        const float at = passStart + e.time;
        // Stopping here relies on the events being in time order.
        if (at > upTo) break;
        if (at > after) out.push_back(e);
    }
}

} // namespace skeleton
