/*
 * Replaces the skeleton's whole draw order with that of the latest key at or before the given
 * time, leaving it alone before the first key.
 */
#include "platform/skeleton/DrawOrderTimeline.hpp"

#include "platform/skeleton/Skeleton.hpp"

#include <algorithm>
#include <numeric>

namespace skeleton {

void DrawOrderTimeline::addKey(float time, std::vector<int> order) {
    times_.push_back(time);
    orders_.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time) const {
    const auto after = std::upper_bound(times_.begin(), times_.end(), time);
    if (after == times_.begin()) return;
    const std::vector<int>& order = orders_[after - times_.begin() - 1];
    std::vector<int>& drawOrder = skeleton.drawOrder();
    // Filling with 0, 1, 2 and so on keeps the list's length, so it must already have one entry
    // per slot.
    if (order.empty())
        std::iota(drawOrder.begin(), drawOrder.end(), 0);
    else
        drawOrder = order;
}

} // namespace skeleton
