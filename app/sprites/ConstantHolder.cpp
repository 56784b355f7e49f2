#include "app/sprites/ConstantHolder.hpp"

#include "platform/display/Juggler.hpp"
#include "platform/display/Tween.hpp"

ConstantHolder& ConstantHolder::ref() {
    // Lives for the whole run and is never torn down with the statics.
    static auto* holder =
        new std::shared_ptr<ConstantHolder>(std::make_shared<ConstantHolder>(SingletonKey{}));
    return **holder;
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
