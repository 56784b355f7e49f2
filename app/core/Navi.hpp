#pragma once
#include "app/core/OutsideLinks.hpp"
#include "app/core/SceneClass.hpp"
#include "app/core/ScreenShake.hpp"
#include "app/display/ColTarget.hpp"
#include "app/models/ConfigData.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Singleton.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace display {
class Quad;
class Sprite;
class Texture;
class Tween;
} // namespace display

class NaviEvent;
class SceneTrans;

// The scene navigator: builds a scene from its class, waits until it is ready, runs the
// transition, calls the scenes' arrival and exit operations, moves the background colour, and
// keeps at most one modal over a hidden background scene. One request at a time: requests
// made while one is loading or running are ignored.
// Kept for the whole run: never torn down with the statics, which its objects outlive.
class Navi : public display::EventDispatcher, public runtime::Singleton<Navi, true> {
public:
    using TransitionListener = std::function<void(const SceneTrans&)>;
    using ProgressListener = std::function<void(double)>;

    Navi(const Navi&) = delete;
    Navi& operator=(const Navi&) = delete;

    // Once, with the root canvas and its stub "white" texture (null when the colour plane is
    // switched off): lays the layers and opens the boot scene with a fade.
    void onRootCanvasReady(display::Sprite& rootCanvas, std::shared_ptr<display::Texture> white);

    // Without a transition: a pan, DIR_LEFT for a modal, DIR_RIGHT otherwise. Ignored while
    // locked or for a class without a factory. A modal over a modal raises before anything
    // changes, so the navigator stays usable.
    void openScene(const SceneClass& sceneClass, bool isModal = false,
                   std::shared_ptr<SceneTrans> trans = nullptr,
                   const ConfigData& configData = nullptr);
    // Closes the current modal and brings back the scene below it.
    void dismissModal();
    // Ends the running transition; only its tween and the navigator itself call it.
    void onTransitionComplete();

    display::ListenerId addTransitionListener(TransitionListener fn);
    void removeTransitionListeners(display::ListenerId id);
    display::ListenerId addTransitionProgressListener(ProgressListener fn);
    void removeTransitionProgressListener(display::ListenerId id);

    // Outside links and the parental gate (see OutsideLinks).
    void
    openURL(const std::string& URL, bool confirm = false,
            const std::string& confirmTitle = OutsideLinks::DEFAULT_CONFIRM_TITLE,
            const std::string& confirmCancelLabel = OutsideLinks::DEFAULT_CONFIRM_CANCEL_LABEL,
            const std::string& confirmConfirmLabel = OutsideLinks::DEFAULT_CONFIRM_CONFIRM_LABEL);
    void openURLWithParentGate(const std::string& URL,
                               const std::string& title = OutsideLinks::DEFAULT_GATE_TITLE,
                               const std::string& prompt = OutsideLinks::DEFAULT_GATE_PROMPT);
    void
    promptForCallbackWithParentGate(std::function<void()> cb,
                                    const std::string& title = OutsideLinks::DEFAULT_GATE_TITLE,
                                    const std::string& prompt = OutsideLinks::DEFAULT_GATE_PROMPT);
    // Shakes the root canvas by up to 2.5 art points times `magFactor` each way.
    void screenShake(double screenShakeDuration = 0.25, double magFactor = 1);
    OutsideLinks& outsideLinks() { return outsideLinks_; }
    const ScreenShake& shake() const { return screenShake_; }

    bool currentSceneIsClass(const SceneClass& sceneClass) const;
    bool nextSceneIsClass(const SceneClass& sceneClass) const;
    bool prevSceneIsClass(const SceneClass& sceneClass) const;

    std::shared_ptr<display::Sprite> rootCanvas() const { return rootCanvas_.lock(); }
    const std::shared_ptr<display::Sprite>& sceneContainer() const { return sceneContainer_; }
    const SceneLoadInfo* current() const { return current_.get(); }
    const SceneLoadInfo* next() const { return next_.get(); }
    const SceneLoadInfo* bg() const { return bg_.get(); }
    const SceneClass& pevSceneClass() const { return pevSceneClass_; }
    bool locked() const { return locked_; }
    const std::shared_ptr<display::Tween>& tween() const { return tween_; }
    const ColTarget& stageColTarget() const { return stageColTarget_; }
    const std::shared_ptr<display::Quad>& colourPlane() const { return colourPlane_; }
    const std::shared_ptr<display::Quad>& modalBgSheild() const { return modalBgSheild_; }
    const std::shared_ptr<display::Quad>& modalBgColShield() const { return modalBgColShield_; }
    const std::shared_ptr<display::Quad>& loadingSheild() const { return loadingSheild_; }
    bool loadSheildEnabled() const { return loadSheildEnabled_; }
    std::size_t numProgressListeners() const { return progressListeners_.size(); }
    std::size_t numTransitionListeners() const { return transitionListeners_.size(); }

private:
    friend class runtime::Singleton<Navi, true>;
    Navi();

    std::shared_ptr<display::Quad> makePlate(std::uint32_t fallbackCol) const;
    void layColourPlane(display::Sprite& root);
    void layShields(display::Sprite& root);
    std::shared_ptr<SceneTrans> defaultTrans(bool isModal) const;
    bool shouldUseLoadShield(bool isFirstModal) const;
    void onSceneReady();
    void announceStart(bool isFirstModal);
    void layFirstModalShields();
    void layDismissalShields();
    void insertBelow(const std::shared_ptr<display::Quad>& shield, const Scene& scene);
    void runTween(bool isFirstModal);
    void onTransitionStep(double p);
    void stepColours(double p);
    void stepModalDrift(double p);
    void callProgressListeners(double p);
    void callTransitionListeners(const SceneTrans& trans);
    void finishLeavingScene(bool isFirstModal);
    void takeOutShields();
    void notify(const std::string& type, const Scene& scene, bool fromModal, bool toModal);
    bool sameModality() const;

    std::weak_ptr<display::Sprite> rootCanvas_;
    std::shared_ptr<display::Sprite> sceneContainer_;
    std::shared_ptr<display::Texture> white_;
    bool locked_ = true;
    std::shared_ptr<SceneLoadInfo> current_;
    std::shared_ptr<SceneLoadInfo> next_;
    std::shared_ptr<SceneLoadInfo> bg_;
    SceneClass pevSceneClass_;
    std::shared_ptr<display::Tween> tween_;
    std::uint32_t startCol_ = 0;
    std::uint32_t endCol_ = 0;
    ColTarget stageColTarget_;
    std::shared_ptr<display::Quad> colourPlane_;
    std::shared_ptr<display::Quad> modalBgSheild_;
    std::shared_ptr<display::Quad> modalBgColShield_;
    std::shared_ptr<display::Quad> loadingSheild_;
    bool loadSheildEnabled_ = false;
    bool loadSheildEnabledForCurrentTrans_ = false;
    display::ListenerId readyListener_ = 0;
    display::ListenerId nextListenerId_ = 0;
    std::vector<std::pair<display::ListenerId, TransitionListener>> transitionListeners_;
    std::vector<std::pair<display::ListenerId, ProgressListener>> progressListeners_;
    OutsideLinks outsideLinks_;
    ScreenShake screenShake_;
};
