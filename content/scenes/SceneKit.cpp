/*
 * Gathers steps that scenes share: press scaling, a random background pattern, reading config
 * fields and the life of a letter's skeleton animation. That life has an order: spawnLetterAnim
 * creates the sprite above its resting place and hooks up its sounds, playLetterAnim starts the
 * loops and the clock, queueLetterFeature adds the one-off part, and removeLetterAnim undoes it
 * all. The caller keeps the sprite, the listener id and the resting height between these calls.
 */
#include "content/scenes/SceneKit.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scene.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/skeleton/Event.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <stdexcept>

namespace SceneKit {

namespace {
const std::string BG_PATTERN_PREFIX = "common-bg-pattern-";

// The sound an "sfx" event names, at the animation's volume times the event's number.
void playLetterSound(const skeleton::Event& event, AssetMan* assets) {
    if (event.stringValue.empty()) return;
    // The float wins over the integer, and zero in both counts as 1. A float of 0 with an integer
    // of 2 doubles the animation volume; an event cannot be silenced by a zero.
    const double number = event.floatValue != 0 ? event.floatValue : event.intValue;
    AudioMan::ref().playSFX(event.stringValue, assets,
                            ANIM_VOLUME_FACTOR * (number != 0 ? number : 1));
}

} // namespace

double pressScale(const Btn& btn) {
    return btn.state() == display::ButtonState::DOWN ? AppTheme::BTN_DOWN_SCALE : 1;
}

void scaleWithPress(Btn& btn) {
    btn.setScale(pressScale(btn));
}

void layBgPattern(display::Sprite& scene, AssetMan& assets, std::uint32_t col,
                  const std::string& atlas) {
    // The matching textures are the candidates and one is drawn at random. An atlas without any
    // raises an error before the random draw, whose upper bound would otherwise be -1; `atlas`
    // itself serves just the message.
    const auto names = assets.getTextureNamesMatching("^" + BG_PATTERN_PREFIX + "(.*)$");
    if (names.empty())
        throw std::runtime_error("Texture not found \"" + BG_PATTERN_PREFIX + "\" in " + atlas);
    const auto& name = names[std::size_t(RandomSource::shared().nextInt(0, int(names.size()) - 1))];
    auto cell = std::make_shared<Img>(name, DispoHelper::AssetMans{&assets});
    cell->setColor(col);
    AppMan::ref().makeBgPattern(scene, cell, &assets, BG_PATTERN_GRID, 0,
                                AppMan::rotRangeForBgPattern(name));
    // The cell is a template for makeBgPattern and never joins the scene here, so it is disposed
    // by hand.
    cell->dispose();
}

// True just while the setup scene is still the current one, so ask during construction or build;
// once another scene is current the answer is false.
bool directStart() {
    return Navi::ref().currentSceneIsClass(Scenes::SCENE_SETUP);
}

std::optional<std::string> modKeyOf(const ConfigData& configData,
                                    const std::string& directStartKey) {
    // A direct start takes precedence, even when the config data names a module.
    if (directStart()) return directStartKey;
    return textField(configData, "modKey");
}

std::optional<std::string> textField(const ConfigData& configData, const std::string& key) {
    if (!configData.is_object()) return std::nullopt;
    const auto it = configData.find(key);
    if (it == configData.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

SpawnedLetterAnim spawnLetterAnim(Scene& scene, const std::string& key, const std::string& atlas) {
    auto& assets = *scene.assets;
    SpawnedLetterAnim anim;
    anim.sprite = AnimHelper::spawnAnim(key, assets, atlas);
    anim.soundListener = anim.sprite->state().addEventListener(
        "sfx", scene.guarded<Scene, const skeleton::TrackEntry&, const skeleton::Event&>(
                   [](Scene& self, const auto&, const skeleton::Event& e) {
                       playLetterSound(e, self.assets.get());
                   }));
    // Without a placing texture the sprite stays where spawnAnim put it. The key goes into the
    // pattern as it is, so characters special to regular expressions would act as such.
    if (const auto placing = assets.getTextureNameMatching("^anim-" + key + "-"))
        AnimHelper::positionSkelBySlotToTx(*anim.sprite, *placing);
    // The resting height is read after placing and before the lift. The caller needs it to bring
    // the sprite down: a rest of 600 with a lift of 400 leaves the sprite at 200.
    anim.restY = anim.sprite->y();
    anim.sprite->setY(anim.restY - ANIM_BOUNDS_HEIGHT * f());
    scene.addChild(anim.sprite);
    return anim;
}

// Track 0 loops the body and track 1 an optional addition, where "add" is preferred to "add_idle".
// The sprite advances once it is on the juggler, and the background sound is played just when the
// assets have one.
void playLetterAnim(const std::shared_ptr<skeleton::SkeletonAnimation>& sprite, AssetMan& assets,
                    const std::string& key) {
    auto& state = sprite->state();
    state.addAnimation(0, "idle", true);
    if (AnimHelper::animExists(*sprite, "add"))
        state.addAnimation(1, "add", true);
    else if (AnimHelper::animExists(*sprite, "add_idle"))
        state.addAnimation(1, "add_idle", true);
    display::Juggler::main().add(sprite);
    auto& audio = AudioMan::ref();
    if (audio.doesSoundExist(key + "-bg", &assets))
        audio.playSFX(key + "-bg", &assets, ANIM_VOLUME_FACTOR);
}

// Both tracks use the same 3.5 s delay, so the feature and its addition start together if
// playLetterAnim filled the tracks before. Each mix time is set before the animation it leads into
// is queued.
void queueLetterFeature(skeleton::SkeletonAnimation& sprite) {
    const auto has = [&sprite](const char* name) { return AnimHelper::animExists(sprite, name); };
    if (!has("feature")) return;
    auto& state = sprite.state();
    if (has("add_feature")) {
        if (has("add_idle")) state.setMixByName("add_idle", "add_feature", 0.5f);
        state.addAnimation(1, "add_feature", false, 3.5f);
    } else if (has("add_idle")) {
        // With no matching addition the looping one is blended out, so it does not play over the
        // feature.
        state.addEmptyAnimation(1, 0.5f, 3.5f);
    }
    state.setMixByName("idle", "feature", 0.5f);
    state.addAnimation(0, "feature", false, 3.5f);
}

// Takes the pointer by reference and empties it, so a second call returns at once. The listener
// goes first, so no sound event reaches the scene during the teardown, and the clock lets go of
// the sprite and its tweens before it is disposed.
void removeLetterAnim(std::shared_ptr<skeleton::SkeletonAnimation>& sprite,
                      std::uint64_t soundListener) {
    if (!sprite) return;
    sprite->state().removeListener(soundListener);
    auto& clock = display::Juggler::main();
    clock.remove(sprite);
    clock.removeTweens(sprite.get());
    sprite->removeFromParent(true);
    sprite.reset();
}

} // namespace SceneKit
