#pragma once
#include "platform/skeleton/Color.hpp"
#include "platform/skeleton/SlotData.hpp"

#include <vector>

namespace skeleton {

class Attachment;
class Bone;

// A posed slot: its colour and the attachment it shows now (none: hidden).
class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) { setToSetupPose(); }

    const SlotData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone& bone() const { return *bone_; }

    Color color;
    const Attachment* attachment = nullptr;

    void setToSetupPose() {
        color = data_->color;
        attachment = data_->attachment;
    }

    // The attachment's vertices in skeleton space (a region's four corners, a point, a
    // polygon); empty when the slot shows nothing. The bone's world transform must be current.
    std::vector<float> worldVertices() const;

private:
    const SlotData* data_;
    Bone* bone_;
};

} // namespace skeleton
