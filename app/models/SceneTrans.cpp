/*
 * Moves or fades scenes for the built-in transitions. prepNextScene puts the arriving scene at its
 * starting place or alpha, and perform later returns the tween that completes the arrival, so both
 * must see the same transType and dir. performDismissal animates a leaving modal, usually needing
 * a direction turned round by reverseTrans if it is to go back the way it came. A null tween means
 * there is nothing to wait for.
 */
#include "app/models/SceneTrans.hpp"

#include "app/core/Scaler.hpp"
#include "app/core/Scene.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <stdexcept>
#include <string>

namespace {

using display::DisplayObject;

double panW() {
    return Scaler::stageW * AppTheme::SCENE_TRANSITION_PAN_SPACING_FACTOR;
}

double panH() {
    return Scaler::stageH * AppTheme::SCENE_TRANSITION_PAN_SPACING_FACTOR;
}

// A template because callers pass both scenes and the plain container sprite; the accessors come
// from their common base, DisplayObject.
template <class T>
std::shared_ptr<display::Tween> moveTween(const std::shared_ptr<T>& object, double x, double y) {
    auto tween = std::make_shared<display::Tween>(object, AppTheme::SCENE_TRANSITION_DURATION_PAN,
                                                  display::Transitions::EASE_IN_OUT);
    tween->animate(object, &DisplayObject::x, &DisplayObject::setX, x);
    tween->animate(object, &DisplayObject::y, &DisplayObject::setY, y);
    return tween;
}

template <class T>
std::shared_ptr<display::Tween> fadeTween(const std::shared_ptr<T>& object, double alpha) {
    auto tween = std::make_shared<display::Tween>(object, AppTheme::SCENE_TRANSITION_DURATION_FADE,
                                                  display::Transitions::LINEAR);
    tween->animate(object, &DisplayObject::alpha, &DisplayObject::setAlpha, alpha);
    return tween;
}

} // namespace

SceneTrans::SceneTrans(unsigned transType, std::optional<Point> dir,
                       std::optional<bool> tweenModalBgCol)
    : transType(transType), dir(dir.value_or(Point{})),
      tweenModalBgCol(tweenModalBgCol.value_or(AppTheme::TWEEN_MODAL_BG_COLS)) {}

SceneTrans::~SceneTrans() = default;

void SceneTrans::prepNextScene(SceneLoadInfo& next, SceneLoadInfo*) {
    Scene& scene = *next.scene;
    if (transType == TRANS_NONE) {
        // Parks the scene just beyond the right edge while it builds; perform brings it back to 0.
        scene.setX(Scaler::stageW);
    } else if (transType == TRANS_FADE) {
        scene.setAlpha(0);
    } else if (transType == TRANS_PAN) {
        // The scene waits on the side opposite to the movement: DIR_UP is (0, 1), so it starts at
        // y = -panH(), above the stage.
        scene.setPosition(-dir.x * panW(), -dir.y * panH());
    }
}

std::shared_ptr<display::Tween>
SceneTrans::perform(SceneLoadInfo& next, const std::shared_ptr<display::Sprite>& sceneContainer) {
    switch (transType) {
    case TRANS_NONE:
        next.scene->setX(0);
        return nullptr;
    // Short of 1, so the navigator's own last step is what makes the scene opaque.
    case TRANS_FADE:
        return fadeTween(next.scene, 0.9999);
    case TRANS_PAN:
        // A first modal slides in by itself over the scene below. Otherwise the whole container
        // moves by the same distance the new scene was offset, so with DIR_UP -panH() and +panH()
        // cancel out and the scene lands at 0 while the old one leaves.
        if (next.isFirstModal) return moveTween(next.scene, 0, 0);
        return moveTween(sceneContainer, dir.x * panW(), dir.y * panH());
    default:
        // TRANS_CUSTOM ends up here unless a subclass overrides perform, whereas prepNextScene
        // lets it pass without placing anything.
        throw std::runtime_error("Transition (" + std::to_string(transType) + ") not found");
    }
}

std::shared_ptr<display::Tween> SceneTrans::performDismissal(SceneLoadInfo& current) {
    if (transType == TRANS_FADE) return fadeTween(current.scene, 0);
    // Moves along dir from the resting place: a modal that came in with DIR_UP leaves downwards
    // with the same dir, and upwards with the reversed one.
    if (transType == TRANS_PAN) return moveTween(current.scene, dir.x * panW(), dir.y * panH());
    return nullptr;
}

std::shared_ptr<SceneTrans> SceneTrans::duplicate() const {
    return std::make_shared<SceneTrans>(transType, dir, tweenModalBgCol);
}

std::shared_ptr<SceneTrans> SceneTrans::reverseTrans(const SceneTrans& trans) {
    // duplicate is virtual, so the copy keeps the subclass; only the copy's direction is turned,
    // and the caller's transition stays as it was.
    auto reversed = trans.duplicate();
    reversed->dir = Point{-trans.dir.x, -trans.dir.y};
    return reversed;
}
