/*
 * Collects the shown attachment's vertices, placed by the slot's bone, into a fresh vector.
 */
#include "platform/skeleton/Slot.hpp"

#include "platform/skeleton/Attachment.hpp"

namespace skeleton {

std::vector<float> Slot::worldVertices() const {
    std::vector<float> out;
    if (attachment) attachment->worldVertices(*bone_, out);
    return out;
}

} // namespace skeleton
