#pragma once
#include <vector>

namespace skeleton {

class Attachment;
class Skeleton;

// Keys that switch what a slot shows; a key without an attachment hides the slot.
class AttachmentTimeline {
public:
    explicit AttachmentTimeline(int slot) : slot_(slot) {}

    int slot() const { return slot_; }
    void addKey(float time, const Attachment* attachment);
    float lastTime() const { return times_.empty() ? 0 : times_.back(); }

    void apply(Skeleton& skeleton, float time) const;

private:
    int slot_;
    std::vector<float> times_;
    std::vector<const Attachment*> attachments_;
};

} // namespace skeleton
