#pragma once
#include "platform/skeleton/Bone.hpp"
#include "platform/skeleton/RegionAttachment.hpp"
#include "platform/skeleton/RegionDraw.hpp"
#include "platform/skeleton/SkeletonData.hpp"
#include "platform/skeleton/Slot.hpp"

#include <memory>
#include <string>
#include <vector>

namespace skeleton {

// A posable instance of a skeleton file: bones, slots and draw order. It starts in the set-up
// pose with its world transforms computed, so it can be read or drawn without ever advancing.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }
    const std::string& name() const { return data_->name(); }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slot indices, back to front.
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    const Slot* findSlot(const std::string& name) const;
    // Shows the slot's attachment of that name, or nothing for an empty name; raises
    // SkeletonError for an unknown slot or attachment.
    void setAttachment(const std::string& slot, const std::string& attachment);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Call after posing, before reading vertices or drawing.
    void updateWorldTransform();

    // Calls fn(const RegionDraw&) for every slot that shows a region and is not fully
    // transparent, in draw order.
    template <class Fn> void forEachRegion(Fn&& fn) const {
        for (int index : drawOrder_) {
            const Slot& slot = slots_[index];
            if (!slot.attachment || slot.attachment->type() != AttachmentType::Region) continue;
            const auto& region = static_cast<const RegionAttachment&>(*slot.attachment);
            RegionDraw draw{region, slot, {}, slot.color * region.color()};
            if (draw.color.a <= 0) continue;
            region.corners(slot.bone(), draw.corners);
            fn(static_cast<const RegionDraw&>(draw));
        }
    }

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
};

} // namespace skeleton
