#pragma once
#include "platform/display/Sprite.hpp"
#include "platform/runtime/Singleton.hpp"

#include <memory>
#include <vector>

namespace display {
class Tween;
}

// The overlay above every scene: what it holds stays on screen while scenes change below it.
// A leaving scene moves objects in; the arriving one takes them over and purges it. Lives for
// the whole run and is never torn down with the statics.
class ConstantHolder : public display::Sprite, public runtime::Singleton<ConstantHolder, true> {
public:
    // Tests only: purges the overlay and drops it; the next ref() makes a fresh one.
    static void resetForTests();

    // A tween of an object in the overlay; the caller has put it on the clock.
    void registerTween(const std::shared_ptr<display::Tween>& tween);
    // Disposes every object held and takes the registered tweens off the clock.
    void purge();
    void dispose() override;

    std::size_t numRegisteredTweens() const { return tweens_.size(); }

private:
    friend class runtime::Singleton<ConstantHolder, true>;
    ConstantHolder() = default;
    void removeTweens();

    std::vector<std::weak_ptr<display::Tween>> tweens_;
};
