/*
 * Stands one skeleton at the stage centre, given a quarter turn, and opens its own scene again on
 * a touch. Loading queues the atlas and the skeleton's JSON, build() only reports ready, and the
 * character is made on arrival, together with the two listeners. Leaving takes both listeners off
 * again.
 */
#include "content/scenes/Anim.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <numbers>

namespace {
const bool registered = Scenes::SCENE_ANIM.registerScene<Anim>();
} // namespace

Anim::Anim(const ConfigData&) : Scene(Scenes::SCENE_ANIM) {}

Anim::~Anim() = default;

void Anim::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_ANIM_DIR, SKELETON + ".json"));
}

void Anim::build() {
    ready();
}

void Anim::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
    // Triggered events end at this scene and do not bubble any further.
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [](display::Event& e) { e.stopPropagation(); });
    // Not on the frame clock: it stands in its set-up pose.
    character = AnimHelper::spawnAnim(SKELETON, *assets, ATLAS);
    character->setPosition(Scaler::stageW / 2, Scaler::stageH / 2);
    character->setRotation(std::numbers::pi / 2);
    addChild(character);
}

void Anim::onTouch(display::TouchEvent& event) {
    for (const auto& touch : event.touches())
        if (touch.phase == display::TouchPhase::Began) {
            Navi::ref().openScene(Scenes::SCENE_ANIM);
            // One new touch is enough: without the return, two fingers landing in the same event
            // would open the scene twice.
            return;
        }
}

void Anim::stopListening() {
    removeEventListener(touchListener_);
    removeEventListener(triggerListener_);
    touchListener_ = triggerListener_ = 0;
}

void Anim::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    stopListening();
}
