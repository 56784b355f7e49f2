#pragma once
#include "platform/skeleton/Animation.hpp"
#include "platform/skeleton/Attachment.hpp"
#include "platform/skeleton/BoneData.hpp"
#include "platform/skeleton/Event.hpp"
#include "platform/skeleton/SlotData.hpp"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace skeleton {

class RegionAttachment;

// Everything a skeleton file holds, shared read-only by the skeletons made from it.
class SkeletonData {
public:
    explicit SkeletonData(std::string name) : name_(std::move(name)) {}
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // The file's base name; errors and lookups name the skeleton by it.
    const std::string& name() const { return name_; }

    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    int findBone(const std::string& name) const; // -1 when missing
    int findSlot(const std::string& name) const; // -1 when missing
    const Attachment* findAttachment(int slot, const std::string& name) const;
    int regionCount() const { return regionCount_; }
    // Every region attachment, at its regionIndex() (null where one was replaced).
    const std::vector<const RegionAttachment*>& regions() const { return regions_; }

    const Event* findEvent(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return animations_.count(name) != 0; }
    const Animation* findAnimation(const std::string& name) const;
    // Raises SkeletonError naming the animation and the skeleton when missing.
    const Animation& animation(const std::string& name) const;
    const std::map<std::string, Animation>& animations() const { return animations_; }

    // Building, by the reader.
    BoneData& addBone(BoneData bone);
    SlotData& addSlot(SlotData slot);
    SlotData& slot(int index) { return slots_[index]; }
    const Attachment& addAttachment(int slot, std::unique_ptr<Attachment> attachment);
    int nextRegionIndex() { return regionCount_++; }
    void addEvent(Event defaults);
    Animation& addAnimation(Animation animation);

private:
    void indexRegion(const Attachment& attachment, const Attachment* value);

    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::unordered_map<std::string, int> boneIndex_, slotIndex_;
    std::vector<std::unordered_map<std::string, std::unique_ptr<Attachment>>> attachments_;
    int regionCount_ = 0;
    std::vector<const RegionAttachment*> regions_;
    std::unordered_map<std::string, Event> events_;
    std::map<std::string, Animation> animations_;
};

} // namespace skeleton
