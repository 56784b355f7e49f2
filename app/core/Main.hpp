#pragma once
#include "app/utils/INativeStage.hpp"
#include "app/utils/Rect.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/runtime/Runtime.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace display {
class RuntimeEngine;
}
class DeviceInfo;
class Scaler;
class AssetPool;
class Navi;
class AudioMan;
class AppMan;
class AnalyticsMan;

// The app entry: waits for the device facts, creates the display engine with RootCanvas as its
// root, fixes the stage size and the coordinate spaces, brings up the managers in a fixed order
// and wires suspend and resume.
class Main {
public:
    // Told the name of each start-up step as it begins ("DeviceInfo" ... for each manager).
    using StepListener = std::function<void(const std::string& step)>;

    // The runtime stage's own colour, which the engine's stage takes at creation.
    static constexpr std::uint32_t RUNTIME_STAGE_COLOR = AppTheme::INITIAL_BG_COL;

    // Starts at once: the runtime's stage is there from the beginning.
    explicit Main(std::shared_ptr<INativeStage> nativeStage, StepListener onStep = {});
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    void init();
    void onDeviceSniffed();
    void onStageDeactivate();
    void onStageActivate();
    void saveSingletonRefs();

    // Null until the device facts are in.
    display::RuntimeEngine* engine() const { return engine_.get(); }
    const Rect& viewport() const { return viewport_; }

    DeviceInfo* deviceInfoRetain = nullptr;
    Scaler* scalerRetain = nullptr;
    AssetPool* assetPoolRetain = nullptr;
    Navi* naviRetain = nullptr;
    AudioMan* audioManRetain = nullptr;
    AppMan* appManRetain = nullptr;
    AnalyticsMan* analyticsManRetain = nullptr;

private:
    void step(const std::string& name);
    void setUpStage(bool desktop);
    void setViewport(const Rect& viewport);
    void enterFullScreen();
    void createEngine();
    void startEngine();
    void centreViewportOnResize();
    void listenToNativeActivation();
    std::string labelFrame();

    std::shared_ptr<INativeStage> nativeStage_;
    StepListener onStep_;
    std::unique_ptr<display::RuntimeEngine> engine_;
    Rect viewport_;
    std::uint32_t runtimeStageColor_ = RUNTIME_STAGE_COLOR;
    std::vector<runtime::ListenerId> listeners_;
    runtime::ListenerId blackStageTimeout_ = 0;
    std::string lastFrameLabel_;
};
