#pragma once
#include "platform/skeleton/Animation.hpp"
#include "platform/skeleton/JsonFields.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace skeleton {

class SkeletonData;

// Reads the "animations" of a skeleton file into its data (bones, slots, attachments and events
// must be read already).
class AnimationJson {
public:
    using Json = nlohmann::json;

    AnimationJson(const JsonFields& fields, SkeletonData& data, float scale)
        : fields_(fields), data_(data), scale_(scale) {}

    void readAll(const Json& animations);

private:
    Animation read(const std::string& name, const Json& value);
    void readBones(Animation& animation, const Json& bones, const std::string& el);
    BoneTimeline readBoneKeys(int bone, const std::string& kind, const Json& keys,
                              const std::string& el);
    void readSlots(Animation& animation, const Json& slots, const std::string& el);
    AttachmentTimeline readAttachmentKeys(int slot, const Json& keys, const std::string& el);
    ColorTimeline readColorKeys(int slot, const Json& keys, const std::string& el);
    void readDrawOrder(Animation& animation, const Json& keys, const std::string& el);
    std::vector<int> readOrder(const Json& key, const std::string& el);
    void readEvents(Animation& animation, const Json& keys, const std::string& el);
    // The key at `index` of a list: an object whose "time" does not go back.
    const Json& key(const Json& keys, std::size_t index, const std::string& el, float& time);

    const JsonFields& fields_;
    SkeletonData& data_;
    float scale_;
};

} // namespace skeleton
