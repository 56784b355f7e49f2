/*
 * Keeps one overlay sprite across scenes, with weak references to the tweens registered for it.
 * Both purge and dispose take those tweens off the main juggler.
 */
#include "app/sprites/ConstantHolder.hpp"

#include "platform/display/Juggler.hpp"
#include "platform/display/Tween.hpp"

#include <utility>

namespace {
// Lives for the whole run and is never torn down with the statics.
std::shared_ptr<ConstantHolder>& holder() {
    static auto* held = new std::shared_ptr<ConstantHolder>;
    return *held;
}
} // namespace

ConstantHolder& ConstantHolder::ref() {
    auto& held = holder();
    if (!held) held = std::make_shared<ConstantHolder>(SingletonKey{});
    return *held;
}

void ConstantHolder::resetForTests() {
    // The holder is emptied before the cleanup, so a ref() call made during it would create a new
    // overlay.
    if (auto held = std::exchange(holder(), nullptr)) {
        held->purge();
        held->removeFromParent();
    }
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
    // Moving the list out first keeps the loop valid if a removal leads to another registration.
    auto tweens = std::move(tweens_);
    tweens_.clear();
    for (auto& weak : tweens)
        if (auto tween = weak.lock()) display::Juggler::main().remove(tween);
}
