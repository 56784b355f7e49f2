#pragma once
#include "platform/skeleton/AttachmentTimeline.hpp"
#include "platform/skeleton/BoneTimeline.hpp"
#include "platform/skeleton/ColorTimeline.hpp"
#include "platform/skeleton/DrawOrderTimeline.hpp"
#include "platform/skeleton/EventTimeline.hpp"

#include <string>
#include <vector>

namespace skeleton {

class Skeleton;
struct BlendBase;

// A named set of timelines over `duration` seconds.
class Animation {
public:
    explicit Animation(std::string name) : name_(std::move(name)) {}
    // The animation with no timelines that tracks use to mix out.
    static const Animation& empty();

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    // The time of the last key of any timeline.
    float lastKeyTime() const;

    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    DrawOrderTimeline drawOrder;
    EventTimeline events;

    // Blends the pose at `time` into the skeleton with `weight` (see BlendBase). Switches
    // (attachments, draw order) follow an animation that weighs at least half.
    void apply(Skeleton& skeleton, const BlendBase& base, float time, float weight) const;

private:
    std::string name_;
    float duration_ = 0;
};

} // namespace skeleton
