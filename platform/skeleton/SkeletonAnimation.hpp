#pragma once
#include "platform/display/Animatable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/skeleton/AnimationState.hpp"
#include "platform/skeleton/Skeleton.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace display {
class Texture;
}

namespace skeleton {

// Finds a region's sub-texture; an empty `atlas` means the atlas the skeleton is spawned with.
// Null when there is none.
using TextureLookup = std::function<std::shared_ptr<display::Texture>(const std::string& atlas,
                                                                      const std::string& texture)>;

// A skeleton and its animation state as a display object. It draws every visible region as a
// textured quad in draw order, under the object's transform, alpha, blend mode and clip. It
// moves only while a frame clock holds it (Juggler::add); otherwise it keeps its pose, at first
// the set-up pose. Make it with std::make_shared.
class SkeletonAnimation final : public display::DisplayObject, public display::Animatable {
public:
    // Every region's texture is looked up once, here; one the lookup does not find raises
    // SkeletonError naming the skeleton, the attachment and the texture.
    SkeletonAnimation(std::shared_ptr<const SkeletonData> data, const TextureLookup& lookup);

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return state_; }
    AnimationStateData& stateData() { return state_.data(); }

    // One frame: the tracks move, listeners hear their notices, the skeleton takes the pose.
    void advanceTime(double seconds) override;
    // A disposed animation leaves whichever clock holds it.
    bool isFinished() const override { return disposed(); }

    // The box around the regions drawn in the current pose.
    display::Rectangle localBounds() const override;
    display::DisplayObject* hitTest(const display::Point& local) override;
    void render(display::Renderer& renderer, const display::RenderState& state) override;
    // Leaves the main clock at once and drops every listener, so no notice still pending
    // reaches its owner; the textures are released.
    void dispose() override;

private:
    std::shared_ptr<display::Texture> resolve(const RegionAttachment& region,
                                              const TextureLookup& lookup) const;

    Skeleton skeleton_;
    AnimationState state_;
    std::vector<std::shared_ptr<display::Texture>> textures_; // by regionIndex()
};

} // namespace skeleton
