#pragma once
#include "platform/skeleton/Event.hpp"

#include <vector>

namespace skeleton {

// The events of an animation, in time order.
class EventTimeline {
public:
    void addKey(Event event) { events_.push_back(std::move(event)); }
    bool empty() const { return events_.empty(); }
    float lastTime() const { return events_.empty() ? 0 : events_.back().time; }

    // Appends the events whose moments lie in (after, upTo], both counted in the track's time
    // since the animation started; a looping animation repeats its events every `duration`,
    // so each fires once per pass.
    void collect(float after, float upTo, bool loop, float duration, std::vector<Event>& out) const;

private:
    void collectPass(float passStart, float after, float upTo, std::vector<Event>& out) const;

    std::vector<Event> events_;
};

} // namespace skeleton
