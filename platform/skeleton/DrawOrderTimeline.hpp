#pragma once
#include <vector>

namespace skeleton {

class Skeleton;

// Keys of the whole draw order, back to front as slot indices; an empty order is the set-up one.
class DrawOrderTimeline {
public:
    void addKey(float time, std::vector<int> order);
    bool empty() const { return times_.empty(); }
    float lastTime() const { return times_.empty() ? 0 : times_.back(); }

    void apply(Skeleton& skeleton, float time) const;

private:
    std::vector<float> times_;
    std::vector<std::vector<int>> orders_;
};

} // namespace skeleton
