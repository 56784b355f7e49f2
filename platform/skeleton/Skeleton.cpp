/*
 * Turns shared, read-only skeleton data into one posable instance. Bones, slots and draw order are
 * built in that order, because slots refer to bones by address and the draw order holds slot
 * indices. After a pose change, updateWorldTransform has to run before positions are read or
 * drawn.
 */
#include "platform/skeleton/Skeleton.hpp"

#include "platform/skeleton/SkeletonError.hpp"

#include <numeric>

namespace skeleton {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.reserve(data_->bones().size()); // parents are referenced by address
    // A parent must have a lower index than its child: for bone 2 with parent 0, &bones_[0]
    // already exists.
    for (const BoneData& b : data_->bones())
        bones_.emplace_back(b, b.parent >= 0 ? &bones_[b.parent] : nullptr);
    slots_.reserve(data_->slots().size());
    for (const SlotData& s : data_->slots())
        slots_.emplace_back(s, bones_[s.bone]);
    drawOrder_.resize(slots_.size());
    std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

const Slot* Skeleton::findSlot(const std::string& name) const {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::setAttachment(const std::string& slot, const std::string& attachment) {
    Slot* s = findSlot(slot);
    if (!s) throw SkeletonError("slot \"" + slot + "\" not found in skeleton \"" + name() + "\"");
    if (attachment.empty()) {
        s->attachment = nullptr;
        return;
    }
    // The slot changes only after both lookups succeed, so a failed call leaves its attachment as
    // it was.
    const Attachment* found = data_->findAttachment(s->data().index, attachment);
    if (!found)
        throw SkeletonError("attachment \"" + attachment + "\" not found in slot \"" + slot +
                            "\" of skeleton \"" + name() + "\"");
    s->attachment = found;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_)
        b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& s : slots_)
        s.setToSetupPose();
    // Undoes any reordering: three slots go back to 0, 1, 2.
    std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
}

void Skeleton::updateWorldTransform() {
    for (Bone& b : bones_)
        b.updateWorldTransform(); // parents first
}

} // namespace skeleton
