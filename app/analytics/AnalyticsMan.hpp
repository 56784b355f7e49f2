#pragma once
#include "platform/analytics/Tracker.hpp"
#include "platform/display/EventDispatcher.hpp"

#include <memory>
#include <optional>
#include <string>

class SceneTrans;

// Reports the app's use: one screen view, named by the scene's class, each time a transition
// starts towards a scene of another class than the one last reported.
class AnalyticsMan {
public:
    // The bridge of the build's settings, made on the first call.
    static AnalyticsMan& ref();
    // Tests only: drops the instance; the next ref() makes a fresh one.
    static void resetForTests();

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
    display::ListenerId transitionListener_ = 0;
};
