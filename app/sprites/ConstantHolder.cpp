/*
 * Keeps weak references to the tweens registered for the overlay's objects, so that purging or
 * disposing the overlay also takes those still alive off the main juggler.
 */
#include "app/sprites/ConstantHolder.hpp"

#include "platform/display/Juggler.hpp"
#include "platform/display/Tween.hpp"

#include <utility>

void ConstantHolder::resetForTests() {
    if (!exists()) return;
    // Holds the instance past the singleton's reset, so it can still be purged and detached.
    auto held = std::static_pointer_cast<ConstantHolder>(ref().sharedPtr());
    Singleton::resetForTests();
    held->purge();
    held->removeFromParent();
}

void ConstantHolder::registerTween(const std::shared_ptr<display::Tween>& tween) {
    if (tween) tweens_.push_back(tween);
}

void ConstantHolder::purge() {
    removeChildren(0, -1, true);
    removeTweens();
}

void ConstantHolder::dispose() {
    removeTweens();
    Sprite::dispose();
}

void ConstantHolder::removeTweens() {
    auto tweens = std::move(tweens_);
    tweens_.clear();
    for (auto& weak : tweens)
        if (auto tween = weak.lock()) display::Juggler::main().remove(tween);
}
