#pragma once
#include "platform/skeleton/Color.hpp"

#include <array>

namespace skeleton {

class RegionAttachment;
class Slot;

// One textured quad of a posed skeleton, as a drawer needs it.
struct RegionDraw {
    const RegionAttachment& region; // texture and atlas names, regionIndex()
    const Slot& slot;
    // Skeleton space: top-left, top-right, bottom-right, bottom-left of the image.
    std::array<float, 8> corners;
    Color color; // slot colour x region colour, straight alpha
};

} // namespace skeleton
