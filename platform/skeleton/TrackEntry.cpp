/*
 * Derives an entry's position from its track time, its animation's duration and the loop flag,
 * without changing the entry.
 */
#include "platform/skeleton/TrackEntry.hpp"

#include <algorithm>
#include <cmath>

namespace skeleton {

float TrackEntry::animationTime() const {
    const float duration = animation_->duration();
    if (loop_ && duration > 0) return std::fmod(trackTime_, duration);
    return std::min(trackTime_, duration);
}

// Looping over 2 s at track time 5, floor(2.5) + 1 = 3 passes, so 6. At exactly 4 it is already 6,
// the end of the pass just begun.
float TrackEntry::nextCompletion() const {
    const float duration = animation_->duration();
    if (!loop_ || duration <= 0) return duration;
    return (std::floor(trackTime_ / duration) + 1) * duration;
}

int TrackEntry::passesAt(float time) const {
    const float duration = animation_->duration();
    if (time < duration || time < 0) return 0;
    if (!loop_ || duration <= 0) return 1;
    return static_cast<int>(std::floor(time / duration));
}

float TrackEntry::mixAlpha() const {
    if (!mixingFrom_ || mixDuration_ <= 0) return 1;
    return std::clamp(mixTime_ / mixDuration_, 0.0f, 1.0f);
}

} // namespace skeleton
