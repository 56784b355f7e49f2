#pragma once
#include "platform/analytics/Tracker.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Singleton.hpp"

#include <memory>
#include <optional>
#include <string>

class SceneTrans;

// Reports the app's use: one screen view, named by the scene's class, each time a transition
// starts towards a scene of another class than the one last reported.
// The instance of ref() is the bridge of the build's settings.
class AnalyticsMan : public runtime::Singleton<AnalyticsMan> {
public:
    // No client unless `enabled` and the id is set (one holding "XX" in any case is not).
    AnalyticsMan(bool enabled, const std::string& trackerId, const std::string& collectUrl);
    ~AnalyticsMan();
    AnalyticsMan(const AnalyticsMan&) = delete;
    AnalyticsMan& operator=(const AnalyticsMan&) = delete;

    // Listens to the navigator's transitions from now on; once, by the boot scene.
    void beginTracking();
    // The transition itself is not read: the arriving scene is the navigator's next.
    void onNaviTransition(const SceneTrans& trans);
    void trackScreenView(const std::string& screenName);

    // "content.scenes::Home" -> "Home"; a name without a package is taken whole.
    static std::string screenNameOf(const std::string& qualifiedClassName);

    std::unique_ptr<analytics::Tracker> tracker;
    std::optional<std::string> lastTrackedSceneUID;

private:
    friend class runtime::Singleton<AnalyticsMan>;
    static std::shared_ptr<AnalyticsMan> make();

    display::ListenerId transitionListener_ = 0;
};
