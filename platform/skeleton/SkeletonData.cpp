/*
 * Owns the parts of one skeleton and finds them by name. Bones and slots get their list positions
 * as indices, and a slot must exist before attachments are added to it. Lookups return an index or
 * a pointer, with -1 or null for a miss; only animation() throws instead. Regions are also listed
 * by region index, as borrowed pointers to attachments that the per-slot maps own.
 */
#include "platform/skeleton/SkeletonData.hpp"

#include "platform/skeleton/RegionAttachment.hpp"
#include "platform/skeleton/SkeletonError.hpp"

namespace skeleton {

namespace {
int lookUp(const std::unordered_map<std::string, int>& index, const std::string& name) {
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}
} // namespace

int SkeletonData::findBone(const std::string& name) const {
    return lookUp(boneIndex_, name);
}
int SkeletonData::findSlot(const std::string& name) const {
    return lookUp(slotIndex_, name);
}

const Attachment* SkeletonData::findAttachment(int slot, const std::string& name) const {
    if (slot < 0 || slot >= static_cast<int>(attachments_.size())) return nullptr;
    const auto it = attachments_[slot].find(name);
    return it == attachments_[slot].end() ? nullptr : it->second.get();
}

const Event* SkeletonData::findEvent(const std::string& name) const {
    const auto it = events_.find(name);
    return it == events_.end() ? nullptr : &it->second;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    const auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

const Animation& SkeletonData::animation(const std::string& name) const {
    if (const Animation* a = findAnimation(name)) return *a;
    throw SkeletonError("animation \"" + name + "\" not found in skeleton \"" + name_ + "\"");
}

// The index is the position in bones_, whatever the caller had set. The returned reference lasts
// only until the next addBone, which may reallocate the vector.
BoneData& SkeletonData::addBone(BoneData bone) {
    bone.index = static_cast<int>(bones_.size());
    boneIndex_[bone.name] = bone.index;
    return bones_.emplace_back(std::move(bone));
}

SlotData& SkeletonData::addSlot(SlotData slot) {
    slot.index = static_cast<int>(slots_.size());
    slotIndex_[slot.name] = slot.index;
    // Keeps attachments_ parallel to slots_, so one slot index serves both.
    attachments_.emplace_back();
    return slots_.emplace_back(std::move(slot));
}

// Throws std::out_of_range for a slot not added yet. Replacing a same-named attachment destroys
// the old one, so pointers to it become invalid.
const Attachment& SkeletonData::addAttachment(int slot, std::unique_ptr<Attachment> attachment) {
    auto& entry = attachments_.at(slot)[attachment->name()];
    if (entry) indexRegion(*entry, nullptr); // replaced: its index must not dangle
    entry = std::move(attachment);
    indexRegion(*entry, entry.get());
    return *entry;
}

void SkeletonData::indexRegion(const Attachment& attachment, const Attachment* value) {
    if (attachment.type() != AttachmentType::Region) return;
    const auto index =
        static_cast<std::size_t>(static_cast<const RegionAttachment&>(attachment).regionIndex());
    // Indices may arrive in any order: adding region 3 to an empty list gives size 4, with nulls
    // at 0 to 2.
    if (regions_.size() <= index) regions_.resize(index + 1);
    regions_[index] = static_cast<const RegionAttachment*>(value);
}

void SkeletonData::addEvent(Event defaults) {
    std::string name = defaults.name;
    events_[std::move(name)] = std::move(defaults);
}

Animation& SkeletonData::addAnimation(Animation animation) {
    std::string name = animation.name();
    // Assigns in place when the name exists, so earlier references then see the new animation.
    return animations_.insert_or_assign(std::move(name), std::move(animation)).first->second;
}

} // namespace skeleton
