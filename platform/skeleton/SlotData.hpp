#pragma once
#include "platform/skeleton/Color.hpp"

#include <string>

namespace skeleton {

class Attachment;

// A slot of the set-up pose: what a bone shows. Slot order is the set-up draw order.
struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color color;
    const Attachment* attachment = nullptr; // the set-up attachment, or none
};

} // namespace skeleton
