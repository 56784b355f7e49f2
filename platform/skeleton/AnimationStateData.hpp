#pragma once
#include "platform/skeleton/SkeletonData.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace skeleton {

// Mix durations: how long a track crossfades when one animation follows another.
class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data)
        : data_(std::move(data)) {}

    const SkeletonData& skeletonData() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedSkeletonData() const { return data_; }

    float defaultMix() const { return defaultMix_; }
    void setDefaultMix(float seconds) { defaultMix_ = seconds; }
    // Raises SkeletonError naming the animation and the skeleton for an unknown name.
    void setMixByName(const std::string& from, const std::string& to, float seconds);
    // The set mix from one animation to the other, else the default.
    float mix(const Animation& from, const Animation& to) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    float defaultMix_ = 0;
    std::map<std::pair<std::string, std::string>, float> mixes_;
};

} // namespace skeleton
