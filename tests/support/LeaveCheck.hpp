#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class Scene;
namespace display {
class DisplayObject;
}

namespace testsupport {

// Taken of a scene before it leaves: whether the scene outlives its leaving, and whether the
// main clock still runs tweens or delayed calls aimed at what it showed. The scene's display
// objects are kept alive here, so that no later object can take one's address.
class LeaveCheck {
public:
    explicit LeaveCheck(Scene& scene);
    ~LeaveCheck();

    bool sceneGone() const { return scene_.expired(); }
    // Takes them off the clock, answering how many there were.
    std::size_t tweensLeft() const;

private:
    std::weak_ptr<Scene> scene_;
    std::vector<std::shared_ptr<display::DisplayObject>> parts_;
};

} // namespace testsupport
