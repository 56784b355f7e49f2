#pragma once
#include "platform/skeleton/Animation.hpp"

#include <memory>
#include <string>

namespace skeleton {

// An animation set or queued on a track. The state owns and advances it; callers read it and
// may change its mix duration before it starts.
class TrackEntry {
public:
    TrackEntry(std::shared_ptr<const Animation> animation, int track, bool loop)
        : animation_(std::move(animation)), track_(track), loop_(loop) {}

    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name(); }
    bool isEmptyAnimation() const { return animation_.get() == &Animation::empty(); }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    // Seconds before it starts: for the playing entry, the wait left; for a queued one, its
    // start measured in the track time of the entry before it.
    float delay() const { return delay_; }
    // Seconds played since it started.
    float trackTime() const { return trackTime_; }
    // The time within the animation that it shows.
    float animationTime() const;
    float mixDuration() const { return mixDuration_; }
    void setMixDuration(float seconds) { mixDuration_ = seconds; }
    // Seconds into the crossfade from the entry before it.
    float mixTime() const { return mixTime_; }
    // Passes completed (a once-through animation completes once).
    int completions() const { return completions_; }

private:
    friend class AnimationState;

    // When the entry would complete its current pass, in its track time.
    float nextCompletion() const;
    int passesAt(float time) const;
    // Share of the entry in its crossfade, 0..1 (1 when nothing mixes out under it).
    float mixAlpha() const;

    std::shared_ptr<const Animation> animation_;
    int track_;
    bool loop_;
    float delay_ = 0;
    float trackTime_ = 0;
    float eventsUpTo_ = -1; // events fire once the track time passes them
    float mixTime_ = 0;
    float mixDuration_ = 0;
    int completions_ = 0;
    std::shared_ptr<TrackEntry> next_;
    std::shared_ptr<TrackEntry> mixingFrom_;
};

} // namespace skeleton
