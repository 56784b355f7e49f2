#pragma once
#include "app/core/Scaler.hpp"
#include "app/models/ConfigData.hpp"
#include "app/utils/MathsUtils.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AssetMan;
class Btn;
class Scene;
namespace display {
class Sprite;
}
namespace skeleton {
class SkeletonAnimation;
}

// What the scenes share: stage geometry, the press scale of buttons, the background pattern,
// config data fields and the letter animation of the tracing and word scenes.
namespace SceneKit {

// The band at the top of the stage that a letter animation occupies: its vertical middle and its
// height (art points); the volume of the animation's sounds.
constexpr double ANIM_Y = 259;
constexpr double ANIM_BOUNDS_HEIGHT = 518;
constexpr double ANIM_VOLUME_FACTOR = 0.5;
// The background pattern's cell (art points).
constexpr double BG_PATTERN_GRID = 225;

// The stage's size in points, the art's and the UI's points per art point, whole points.
inline double W() {
    return Scaler::stageW;
}
inline double H() {
    return Scaler::stageH;
}
inline double f() {
    return Scaler::defaultCoordSpaceFactor;
}
inline double u() {
    return Scaler::uiCoordSpaceFactor;
}
inline double rnd(double v) {
    return MathsUtils::round(v);
}

// A button's scale in its state: smaller while it is held down.
double pressScale(const Btn& btn);
// A button's state-change callback: it scales itself with its state.
void scaleWithPress(Btn& btn);

// One of the assets' "common-bg-pattern-" textures, drawn at random and tinted `col`, tiled at
// the bottom of `scene`. Without one it raises the texture lookup's error, naming `atlas`.
void layBgPattern(display::Sprite& scene, AssetMan& assets, std::uint32_t col,
                  const std::string& atlas);

// The scene is being built for a start straight into it: the boot scene is current.
bool directStart();
// The config data's module key, or `directStartKey` for a start straight into the scene; none
// without either.
std::optional<std::string> modKeyOf(const ConfigData& configData,
                                    const std::string& directStartKey);
// The text of a config data field; none when the data is not an object or the field is
// missing or not a text.
std::optional<std::string> textField(const ConfigData& configData, const std::string& key);

// The letter animation of the tracing and word scenes: the skeleton `key` of the atlas
// `atlas`, placed by the first texture whose name begins "anim-KEY-", lifted a band's height
// above its place and added to `scene`, whose assets play the sounds its "sfx" events name
// while the scene is there. The caller drops it to `restY`, then plays it.
struct SpawnedLetterAnim {
    std::shared_ptr<skeleton::SkeletonAnimation> sprite;
    double restY = 0;
    std::uint64_t soundListener = 0;
};
SpawnedLetterAnim spawnLetterAnim(Scene& scene, const std::string& key, const std::string& atlas);
// Its idle and add-on tracks, on the main clock, and the optional "KEY-bg" sound.
void playLetterAnim(const std::shared_ptr<skeleton::SkeletonAnimation>& sprite, AssetMan& assets,
                    const std::string& key);
// Its feature, when it has one, after the idle (and the add-on's feature or fade).
void queueLetterFeature(skeleton::SkeletonAnimation& sprite);
// Off the clock (with its tweens) and out of the scene; `sprite` is emptied.
void removeLetterAnim(std::shared_ptr<skeleton::SkeletonAnimation>& sprite,
                      std::uint64_t soundListener);

} // namespace SceneKit
