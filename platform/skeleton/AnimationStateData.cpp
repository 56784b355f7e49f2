/*
 * Keeps crossfade lengths by ordered name pair, so a mix set from A to B says nothing about B to
 * A.
 */
#include "platform/skeleton/AnimationStateData.hpp"

namespace skeleton {

void AnimationStateData::setMixByName(const std::string& from, const std::string& to,
                                      float seconds) {
    // Both lookups serve only to raise on an unknown name before the map changes.
    data_->animation(from);
    data_->animation(to);
    mixes_[{from, to}] = seconds;
}

float AnimationStateData::mix(const Animation& from, const Animation& to) const {
    const auto it = mixes_.find({from.name(), to.name()});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

} // namespace skeleton
