/*
 * Carries a scene from its arrival on the stage to its disposal. Being added to the stage creates
 * an asset manager and lets the scene queue its assets; when the queue has loaded, build() runs
 * once. Touches then pass through the hit zones as press, move and release, while named steps and
 * the back key run on the shared juggler and runtime. Because those two outlive the scene,
 * callbacks given to them check that it still exists, and dispose() withdraws them before the base
 * class is torn down.
 */
#include "app/core/Scene.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/IDispo.hpp"
#include "app/events/SceneEvent.hpp"
#include "app/models/HitZone.hpp"
#include "app/utils/DateUtils.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/StringUtils.hpp"
#include "content/Config.hpp"
#include "content/managers/LangMan.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/Runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

// "content.scenes::Home" -> "content-scenes-Home".
std::string hyphenatedClassPath(const SceneClass& sceneClass) {
    std::string path = sceneClass.package();
    std::replace(path.begin(), path.end(), '.', '-');
    // A class without a package gets no leading hyphen.
    return path.empty() ? sceneClass.name() : path + "-" + sceneClass.name();
}

// Distance on the circle between two angles in degrees, 0 to 180.
double angularDistance(double a, double b) {
    // Angles on either side of the wrap must come out close: -170 and 180 differ by 350, which
    // becomes 10.
    double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

bool withinRange(double angle, double axis) {
    // A swipe built at exactly the limit must not fall out through rounding.
    constexpr double slack = 1e-9;
    return angularDistance(angle, axis) <= Scene::DRAG_DIR_OFFSET_ACCEPTANCE_RANGE + slack;
}

} // namespace

Scene::Scene(SceneClass sceneClass, std::uint32_t bgCol, bool parallaxable)
    : sceneClass_(std::move(sceneClass)), bgCol_(bgCol),
      parallaxable_(Config::PARALLAXING_ENABLED && parallaxable) {
    auto stamp =
        DateUtils::convertDateToTimestamp(std::chrono::system_clock::now(), true, true, true);
    // Uses the member because the parameter has already been moved from.
    UID_ = hyphenatedClassPath(sceneClass_) + "-" + stamp;
    // Removes itself on the first call, so adding the scene to the stage again does not repeat the
    // setup.
    addedListener_ = addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) {
        removeEventListener(addedListener_);
        onAddedToStage();
    });
}

Scene::~Scene() = default;

std::string Scene::sceneSlug() const {
    return StringUtils::camelCaseToHyphenated(sceneClass_.name());
}

void Scene::onWillExit(bool) {}
void Scene::onWillArrive(bool) {}
void Scene::onDidExit(bool) {}
void Scene::onDidArrive(bool) {}
void Scene::setupParallaxing(const Point&, bool) {}
void Scene::updateParallaxing(double) {}

void Scene::onAddedToStage() {
    // Fully transparent and as large as the stage, which is why Scaler::setup() must have run by
    // now. It is added before build(), so built children are placed after it.
    auto hitQuad = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, HIT_QUAD_COL);
    hitQuad->setAlpha(0);
    hitQuad->setName(HIT_QUAD_NAME);
    addChild(hitQuad);
    newAssets();
    enqueueAssets();
    if (assets->numQueuedAssets() == 0) {
        assets.reset();
        return;
    }
    loadThenBuild();
}

// Poses are saved before READY goes out, so a listener that starts moving children cannot change
// what is saved. Only direct children are covered.
void Scene::ready() {
    // Every layout-built child keeps the pose it was placed at.
    for (const auto& child : children())
        if (auto* dispo = dynamic_cast<IDispo*>(child.get()); dispo && dispo->infoPtr())
            DispoHelper::savePos(*child);
    SceneEvent event(SceneEvent::READY);
    dispatchEvent(event);
}

// Replaces and destroys any earlier manager, so references to the old one must not be kept.
AssetMan& Scene::newAssets() {
    assets = std::make_unique<AssetMan>();
    return *assets;
}

// Needs newAssets() to have run. It queues the scene's effects, its folder for one language and
// its folder shared by all languages. The language key is fetched once and returned, so the caller
// can work with the same language that was queued.
std::string Scene::enqueueSoundFolders() {
    using C = Config;
    const std::string slug = sceneSlug();
    assets->enqueue(AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_SFX_DIR_NAME, slug));
    std::string lang = LangMan::ref().prefLangKeyOrRandom();
    assets->enqueue(
        AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME, lang, slug));
    assets->enqueue(AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME,
                                             C::AUDIO_ALL_LANG_DIR_NAME, slug));
    return lang;
}

void Scene::loadThenBuild() {
    assets->loadQueue([weak = weakSelf<Scene>()](double ratio) {
        auto self = weak.lock();
        // Progress below 1 is ignored. A final ratio reported twice, or one that arrives after
        // disposal, must not build the scene again.
        if (!self || self->disposed() || ratio < 1 || self->built_) return;
        self->built_ = true;
        self->build();
    });
}

// Null is ignored. The order of adding is also the priority: pressZones() takes the first zone
// that is hit.
void Scene::addHitZone(std::shared_ptr<HitZone> zone) {
    if (zone) hitZones_.push_back(std::move(zone));
}

// Without a key, every zone goes. With one, the first match is erased from both lists, so a zone
// removed while held is no longer triggered on release. Zones sharing a key need one call each.
void Scene::removeHitZone(const std::optional<std::string>& key) {
    if (!key) {
        hitZones_.clear();
        activeZones_.clear();
        return;
    }
    for (auto* list : {&hitZones_, &activeZones_}) {
        auto found = std::find_if(list->begin(), list->end(),
                                  [&](const auto& zone) { return zone->key == *key; });
        if (found != list->end()) list->erase(found);
    }
}

// Weak because the scene owns its zones: a zone holding the scene strongly would form a cycle that
// never frees either.
std::weak_ptr<IHitZoneDelegate> Scene::hitZoneDelegate() {
    return std::shared_ptr<IHitZoneDelegate>(std::static_pointer_cast<Scene>(sharedPtr()));
}

bool Scene::applyTouch(display::TouchPhase phase, const Point& pos) {
    switch (phase) {
    case display::TouchPhase::Began:
        return pressZones(pos);
    case display::TouchPhase::Moved:
        return moveZones(pos);
    case display::TouchPhase::Ended:
        return releaseZones(pos);
    default:
        return false;
    }
}

bool Scene::pressZones(const Point& pos) {
    activeZones_.clear();
    auto zones = hitZones_; // a delegate may add or remove zones
    for (auto& zone : zones) {
        if (!zone->isHit(pos)) continue;
        zone->updateState(true);
        zone->originPos = pos;
        // Only one zone is held per press, even where several overlap.
        activeZones_ = {zone};
        return true;
    }
    return false;
}

// Only the held zone is updated; sliding onto another zone does not press that one. The touch
// still counts as handled while the finger is outside.
bool Scene::moveZones(const Point& pos) {
    if (activeZones_.empty()) return false;
    auto zones = activeZones_;
    for (auto& zone : zones)
        zone->updateState(zone->isHit(pos));
    return true;
}

bool Scene::releaseZones(const Point& pos) {
    // The list is emptied before any zone reports, so a trigger that changes zones or starts a new
    // press does not disturb this loop.
    auto zones = std::move(activeZones_);
    activeZones_.clear();
    for (auto& zone : zones) {
        zone->updateState(false);
        if (!zone->isHit(pos)) continue;
        // Classified before trigger() so that the receiver can already read the drag direction. A
        // release outside the zone does neither.
        classifyRelease(*zone, pos);
        zone->trigger();
    }
    return !zones.empty();
}

// The angle points from the release back to the press, and y grows downwards. A long enough drag
// from (100, 100) to (100, 40) gives atan2(60, 0) = 90, which is up; one to (160, 100) gives
// atan2(0, -60) = 180, which is right.
void Scene::classifyRelease(HitZone& zone, const Point& pos) {
    zone.dragInput = HitZone::DRAG_NONE;
    const Point& o = zone.originPos;
    // A short movement is a tap. dragAngDegs keeps its previous value then, so it has meaning only
    // when dragInput is not DRAG_NONE.
    if (MathsUtils::distanceBetweenPoints(o.x, o.y, pos.x, pos.y) <= MIN_DRAG_DIST) return;
    double a = std::atan2(o.y - pos.y, o.x - pos.x) * 180 / std::numbers::pi;
    if (withinRange(a, 90))
        zone.dragInput = HitZone::DRAG_UP;
    else if (withinRange(a, -90))
        zone.dragInput = HitZone::DRAG_DOWN;
    else if (withinRange(a, 180))
        zone.dragInput = HitZone::DRAG_RIGHT;
    else if (withinRange(a, 0))
        zone.dragInput = HitZone::DRAG_LEFT;
    else
        zone.dragInput = HitZone::DRAG_OTHER;
    zone.dragAngDegs = a;
}

// The base replies as a delegate with no areas of its own: nothing is hit. A scene that serves as
// its zones' delegate overrides these three.
bool Scene::isHit(HitZone&, const Point&) {
    return false;
}

void Scene::updateState(HitZone&, bool) {}

void Scene::trigger(HitZone&) {}

// One handler at a time: a new one replaces the old. It receives the scene as an argument, so it
// need not capture a pointer that could outlive it.
void Scene::takeBackKey(std::function<bool(Scene&)> handler) {
    stopBackKey();
    backKeyListener_ =
        runtime::Runtime::ref().onBackKey([weak = weakSelf<Scene>(), handler = std::move(handler)] {
            auto self = weak.lock();
            return self && !self->disposed() && handler(*self);
        });
}

void Scene::stopBackKey() {
    // The runtime may already be gone at shutdown, and then there is nothing to remove the
    // listener from. An id of 0 means no listener.
    if (backKeyListener_ && runtime::Runtime::exists())
        runtime::Runtime::ref().removeListener(backKeyListener_);
    backKeyListener_ = 0;
}

// A slot holds one step, so starting another under the same name cancels the one still waiting.
// Running a step does not by itself clear its slot.
void Scene::stepDelay(const std::string& slot, double delay, std::function<void()> step) {
    stopStep(slot);
    auto guard = guarded<Scene>([step = std::move(step)](Scene&) { step(); });
    steps_[slot] = display::Juggler::main().delayedCall(std::move(guard), delay, sharedPtr());
}

// Null both for an empty slot and for one that holds something other than a tween, such as a plain
// delayed call.
std::shared_ptr<display::Tween> Scene::stepTweenIn(const std::string& slot) const {
    const auto found = steps_.find(slot);
    return found == steps_.end() ? nullptr
                                 : std::dynamic_pointer_cast<display::Tween>(found->second);
}

void Scene::stopStep(const std::string& slot) {
    const auto found = steps_.find(slot);
    if (found == steps_.end()) return;
    // Removed from the juggler first, because erasing the entry invalidates the iterator that
    // leads to the step.
    display::Juggler::main().remove(found->second);
    steps_.erase(found);
}

void Scene::stopSteps() {
    auto& clock = display::Juggler::main();
    for (const auto& [slot, step] : steps_)
        clock.remove(step);
    steps_.clear();
}

// Walks the whole display tree below the scene, taking each part's tweens off the clock, and the
// part itself if it is animatable. The pointers are raw, so the tree must stay intact during the
// walk.
void Scene::releaseClock() {
    auto& clock = display::Juggler::main();
    std::vector<const display::DisplayObject*> parts{this};
    // Indexed because the list grows inside the loop: push_back may reallocate and would
    // invalidate iterators.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto* part = parts[i];
        clock.removeTweens(part);
        if (auto* clocked = dynamic_cast<const display::Animatable*>(part)) clock.remove(clocked);
        if (auto* sprite = dynamic_cast<const display::Sprite*>(part))
            for (const auto& child : sprite->children())
                parts.push_back(child.get());
    }
}

// A second call does nothing. Everything that could call back is stopped before the assets are
// purged, and releaseClock() needs the children still attached, so the base class comes last. The
// manager is null when nothing was queued.
void Scene::dispose() {
    if (disposed()) return;
    stopBackKey();
    stopSteps();
    releaseClock();
    if (assets) assets->purge();
    removeHitZone();
    Sprite::dispose();
}
