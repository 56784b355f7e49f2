/*
 * Remembers a scene weakly and its display tree strongly, to tell later what its leaving left
 * behind.
 */
#include "tests/support/LeaveCheck.hpp"

#include "app/core/Scene.hpp"
#include "platform/display/Juggler.hpp"

namespace testsupport {

namespace {
// Walks depth first and leaves out the sprite it starts from; a strong pointer to the scene would
// keep sceneGone() false.
void collect(const display::Sprite& sprite,
             std::vector<std::shared_ptr<display::DisplayObject>>& parts) {
    for (const auto& child : sprite.children()) {
        parts.push_back(child);
        if (auto* inner = dynamic_cast<const display::Sprite*>(child.get())) collect(*inner, parts);
    }
}
} // namespace

LeaveCheck::LeaveCheck(Scene& scene) : scene_(std::static_pointer_cast<Scene>(scene.sharedPtr())) {
    collect(scene, parts_);
}

LeaveCheck::~LeaveCheck() = default;

std::size_t LeaveCheck::tweensLeft() const {
    std::size_t left = 0;
    for (const auto& part : parts_)
        left += display::Juggler::main().removeTweens(part.get());
    return left;
}

} // namespace testsupport
