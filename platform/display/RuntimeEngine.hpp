#pragma once
#include "platform/display/Engine.hpp"
#include "platform/runtime/Runtime.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace display {

class Stage;

// The display engine bound to the app runtime: drawn with the runtime's renderer, advanced by
// its frames (which advance the main juggler, the engine's clock), fed its touches. It is made
// stopped; while stopped nothing advances, no touch gets through and no frame is drawn unless
// forced.
class RuntimeEngine {
public:
    RuntimeEngine(double stageWidth, double stageHeight, std::uint32_t stageColor);
    ~RuntimeEngine();
    RuntimeEngine(const RuntimeEngine&) = delete;
    RuntimeEngine& operator=(const RuntimeEngine&) = delete;

    Engine& engine() { return *engine_; }
    const std::shared_ptr<Stage>& stage() const { return engine_->stage(); }
    // Both the engine's stage and the runtime's stage, so that points map onto the viewport.
    void setStageSize(double width, double height);

    void start();
    void stop();
    bool isStarted() const { return engine_->isStarted(); }
    // Runs once at the start of the next advanced frame.
    void onNextFrame(std::function<void()> fn);
    // The next frame is drawn in full whether or not anything changed.
    void requestRedraw();
    int framesAdvanced() const { return framesAdvanced_; }

private:
    std::unique_ptr<Engine> engine_;
    runtime::ListenerId frameListener_ = 0;
    int framesAdvanced_ = 0;
};

} // namespace display
