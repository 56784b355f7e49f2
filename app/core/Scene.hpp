#pragma once
#include "app/core/IHitZoneDelegate.hpp"
#include "app/core/SceneClass.hpp"
#include "app/utils/Point.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Touch.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AssetMan;
class HitZone;

// The base of every screen. The navigator builds a scene from its class, adds it to the tree
// (onAddedToStage: the scene loads and builds), waits for ready(), runs the transition around
// the will/did calls and disposes the scene when it has left. A subclass passes its own class
// so that the navigator's class queries and the scene's id and slug name it exactly.
//
// A scene is made of hooks: enqueueAssets() names what it loads, build() lays its display out
// once that is loaded and ends with ready(), onWillArrive/onDidArrive and onWillExit/onDidExit
// start and stop its input, and dispose() drops what only it holds. The base runs the load in
// that order; what several scenes share lies in the scene kit, and the way between the module
// menu and its activity scenes in the menu hand-over.
//
// Timing a step: a tween, delayed call or frame loop that spans steps (it runs on while later
// steps come and go) is a member of the scene; anything else goes in a step slot (stepTween,
// stepDelay), where a new step replaces the one running, and the base takes every slot off the
// clock when the scene goes.
class Scene : public display::Sprite, public IHitZoneDelegate {
public:
    static constexpr std::uint32_t DEFAULT_BG_COL = 0x262321;
    // Stage points, not scaled: a longer release is a swipe.
    static constexpr double MIN_DRAG_DIST = 150;
    // Degrees either side of an axis that still count as a swipe along it.
    static constexpr double DRAG_DIR_OFFSET_ACCEPTANCE_RANGE = 25;
    static inline const std::string HIT_QUAD_NAME = "hit-quad";
    static constexpr std::uint32_t HIT_QUAD_COL = 0xFF3300;

    explicit Scene(SceneClass sceneClass, std::uint32_t bgCol = DEFAULT_BG_COL,
                   bool parallaxable = true);
    ~Scene() override;

    const SceneClass& sceneClass() const { return sceneClass_; }
    std::uint32_t bgCol() const { return bgCol_; }
    const std::string& UID() const { return UID_; }
    bool parallaxable() const { return parallaxable_; }
    // CursiveMenu -> cursive-menu; names the scene's sound folders.
    std::string sceneSlug() const;

    // toModal: a modal opens over this scene, which stays hidden below it.
    virtual void onWillExit(bool toModal);
    // fromModal: a modal is being dismissed back to this scene.
    virtual void onWillArrive(bool fromModal);
    virtual void onDidExit(bool toModal);
    virtual void onDidArrive(bool fromModal);
    // Parallax during transitions; the switch is off, so these do nothing.
    virtual void setupParallaxing(const Point& dir, bool isCurrentScene);
    virtual void updateParallaxing(double perc);

    void addHitZone(std::shared_ptr<HitZone> zone);
    // With a key, the first zone of that key; without, every zone.
    void removeHitZone(const std::optional<std::string>& key = std::nullopt);
    // One touch phase at a position in scene coordinates; true when a zone took it.
    bool applyTouch(display::TouchPhase phase, const Point& pos);
    const std::vector<std::shared_ptr<HitZone>>& hitZones() const { return hitZones_; }
    const std::vector<std::shared_ptr<HitZone>>& activeHitZones() const { return activeZones_; }
    // What a scene gives its zones as their owner.
    std::weak_ptr<IHitZoneDelegate> hitZoneDelegate();

    bool isHit(HitZone& zone, const Point& pos) override;
    void updateState(HitZone& zone, bool hit) override;
    void trigger(HitZone& zone) override;

    // A subclass drops what only it holds, then calls this. The base stops the back key, takes
    // off the main clock every tween and delayed call aimed at the scene or anything it shows
    // (and whatever of it runs on the clock), and purges the scene's assets.
    void dispose() override;

    // The scene's own assets, made by newAssets(); null for a scene that loads none.
    std::unique_ptr<AssetMan> assets;

    // A step that does nothing once the scene is gone or disposed; it is given the scene as T
    // and the arguments of the call (guarded<T, double> for a tween's progress). Public, so that
    // what works for a scene (the scene kit) runs its steps the same way.
    template <class T, class... Args, class Step> std::function<void(Args...)> guarded(Step step) {
        return [weak = weakSelf<T>(), step = std::move(step)](Args... args) {
            auto self = weak.lock();
            if (self && !self->disposed()) step(*self, args...);
        };
    }
    // "Then this step": a guarded call of one of the scene's steps.
    template <class T> std::function<void()> then(void (T::*step)()) {
        return guarded<T>([step](T& self) { (self.*step)(); });
    }

protected:
    // Once, when the navigator adds the scene to its container: the base lays the hit quad,
    // makes the scene's asset manager, has enqueueAssets() fill its queue and loads it, then
    // calls build(). A scene that enqueues nothing gets no manager and builds itself; one that
    // loads another way (the boot scene) overrides this and calls the base first.
    virtual void onAddedToStage();
    // What the scene loads, enqueued on `assets`.
    virtual void enqueueAssets() {}
    // The display is built: the navigator may start the transition.
    void ready();

    // The scene's asset manager, made afresh for the scene to enqueue its assets on.
    AssetMan& newAssets();
    // The scene's sound folders: its effects, its voices in the preferred (else a random)
    // language and its voices for every language. Returns that language.
    std::string enqueueSoundFolders();
    // Loads what was enqueued, then calls build() once, unless the scene is gone or disposed.
    void loadThenBuild();
    // Once the scene's assets are loaded.
    virtual void build() {}
    bool built() const { return built_; }

    // The scene as the subclass it is, for callbacks that may outlive it.
    template <class T> std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(sharedPtr());
    }
    // Timed steps run in named slots: a new tween or delayed step in a slot takes the one
    // running there off the clock. The target is what the tween is aimed at (the clock drops
    // it with its target).
    template <class Target>
    display::Tween& stepTween(const std::string& slot, const Target& target, double time,
                              std::string_view transition = display::Transitions::LINEAR,
                              double delay = 0) {
        stopStep(slot);
        auto tween = display::Juggler::main().tween(target, time, transition);
        tween->setDelay(delay);
        steps_[slot] = tween;
        return *tween;
    }
    // `step` after `delay` seconds, unless the scene is gone or disposed first.
    void stepDelay(const std::string& slot, double delay, std::function<void()> step);
    template <class T> void stepDelay(const std::string& slot, double delay, void (T::*step)()) {
        stepDelay(slot, delay, then(step));
    }
    // The tween in a slot (null when the slot holds none).
    std::shared_ptr<display::Tween> stepTweenIn(const std::string& slot) const;
    // A step was put in the slot and not stopped since (it may have run).
    bool holdsStep(const std::string& slot) const { return steps_.count(slot) != 0; }
    void stopStep(const std::string& slot);
    void stopSteps();

    // The back key goes to `handler` (given the scene as T) until stopBackKey() or dispose; a
    // later call replaces an earlier one. Once the scene is gone or disposed the key passes on.
    template <class T, class Handler> void listenForBackKey(Handler handler) {
        takeBackKey(
            [handler = std::move(handler)](Scene& self) { return handler(static_cast<T&>(self)); });
    }
    void stopBackKey();
    // Takes a tween or delayed call off the main clock and empties its slot.
    template <class A> static void stopClocked(std::shared_ptr<A>& slot) {
        if (slot) display::Juggler::main().remove(slot);
        slot.reset();
    }

private:
    void takeBackKey(std::function<bool(Scene&)> handler);
    // Everything of the scene's tree that the main clock still holds.
    void releaseClock();
    bool pressZones(const Point& pos);
    bool moveZones(const Point& pos);
    bool releaseZones(const Point& pos);
    static void classifyRelease(HitZone& zone, const Point& pos);

    SceneClass sceneClass_;
    std::uint32_t bgCol_;
    std::string UID_;
    bool parallaxable_;
    std::vector<std::shared_ptr<HitZone>> hitZones_;
    std::vector<std::shared_ptr<HitZone>> activeZones_;
    display::ListenerId addedListener_ = 0;
    display::ListenerId backKeyListener_ = 0;
    bool built_ = false;
    std::map<std::string, std::shared_ptr<display::Animatable>> steps_;
};
