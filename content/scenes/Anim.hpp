#pragma once
#include "app/core/Scene.hpp"

#include <memory>

class AssetMan;
namespace display {
class Event;
class TouchEvent;
} // namespace display
namespace skeleton {
class SkeletonAnimation;
}

// A developer's stage for the skeletal-animation runtime: the sample character stands at the
// stage centre in its set-up pose; a touch opens a fresh copy of the scene.
class Anim : public Scene {
public:
    static inline const std::string SKELETON = "hero";
    static inline const std::string ATLAS = "anim";

    explicit Anim(const ConfigData& configData);
    ~Anim() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;

    std::shared_ptr<skeleton::SkeletonAnimation> character;

protected:
    void enqueueAssets() override;
    void build() override;

private:
    void onTouch(display::TouchEvent& event);
    void stopListening();

    display::ListenerId touchListener_ = 0;
    display::ListenerId triggerListener_ = 0;
};
