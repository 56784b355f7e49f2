/*
 * Puts the attachment of the latest key at or before the given time into the slot.
 */
#include "platform/skeleton/AttachmentTimeline.hpp"

#include "platform/skeleton/Skeleton.hpp"

#include <algorithm>

namespace skeleton {

void AttachmentTimeline::addKey(float time, const Attachment* attachment) {
    times_.push_back(time);
    attachments_.push_back(attachment);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
    // The binary search needs keys added in rising time order; before the first key the slot keeps
    // what it shows.
    const auto after = std::upper_bound(times_.begin(), times_.end(), time);
    if (after == times_.begin()) return;
    skeleton.slots()[slot_].attachment = attachments_[after - times_.begin() - 1];
}

} // namespace skeleton
