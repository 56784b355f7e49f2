/*
 * Turns scene transitions into screen views. The navigator's listener leads to a check of the
 * arriving scene, whose shortened class name is sent only when it differs from the last one.
 * Without a tracker the same path runs, but nothing is sent.
 */
#include "app/analytics/AnalyticsMan.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scene.hpp"
#include "content/Config.hpp"

std::shared_ptr<AnalyticsMan> AnalyticsMan::make() {
    return std::make_shared<AnalyticsMan>(Config::ANALYTICS_ENABLED, Config::ANALYTICS_TRACKER_ID,
                                          Config::ANALYTICS_COLLECT_URL);
}

AnalyticsMan::AnalyticsMan(bool enabled, const std::string& trackerId,
                           const std::string& collectUrl) {
    // Leaves the tracker null, which trackScreenView() tests before sending.
    if (!enabled || !Config::isTrackerIdSet(trackerId)) return;
    analytics::TrackerConfig config;
    config.forcePost = true;
    config.collectUrl = collectUrl;
    tracker = std::make_unique<analytics::Tracker>(trackerId, config);
    tracker->setAppInfo(analytics::AppInfo::fromDescriptor());
}

AnalyticsMan::~AnalyticsMan() {
    // The navigator is never torn down, so it is still there.
    if (transitionListener_) Navi::ref().removeTransitionListeners(transitionListener_);
}

void AnalyticsMan::beginTracking() {
    // A non-zero id means already listening; a second listener would be lost to the destructor,
    // which removes just one.
    if (transitionListener_) return;
    transitionListener_ =
        Navi::ref().addTransitionListener([this](const SceneTrans& t) { onNaviTransition(t); });
}

void AnalyticsMan::onNaviTransition(const SceneTrans&) {
    const SceneLoadInfo* next = Navi::ref().next();
    if (!next || !next->scene) return;
    std::string screenName = screenNameOf(next->scene->sceneClass().qualifiedName());
    // The empty optional equals no string, so the first scene is always reported.
    if (screenName == lastTrackedSceneUID) return;
    trackScreenView(screenName);
    lastTrackedSceneUID = screenName;
}

void AnalyticsMan::trackScreenView(const std::string& screenName) {
    if (tracker) tracker->sendScreenView(screenName);
}

std::string AnalyticsMan::screenNameOf(const std::string& qualifiedClassName) {
    // Cuts at the last separator: "a::b::Home" gives "Home".
    size_t separator = qualifiedClassName.rfind("::");
    return separator == std::string::npos ? qualifiedClassName
                                          : qualifiedClassName.substr(separator + 2);
}
