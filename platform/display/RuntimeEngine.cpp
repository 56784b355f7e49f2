/*
 * Ties an engine to the app runtime through three callbacks that advance it, draw it and hand it
 * touches. They test isStarted() on the spot, so start() and stop() take effect without
 * registering anything again. They capture this, so the destructor has to take them back.
 */
#include "platform/display/RuntimeEngine.hpp"

#include "platform/display/Stage.hpp"
#include "platform/runtime/RuntimeSdl.hpp"

namespace display {

RuntimeEngine::RuntimeEngine(double stageWidth, double stageHeight, std::uint32_t stageColor)
    : engine_(std::make_unique<Engine>(runtime::sdlRenderer(), stageWidth, stageHeight)) {
    engine_->stop();
    engine_->stage()->setColor(stageColor);
    auto& rt = runtime::Runtime::ref();
    engine_->setFixedClock(rt.headless());
    frameListener_ = rt.onFrame([this](double dt) {
        if (!engine_->isStarted()) return;
        // Counted first, so code that advanceTime runs sees this frame included.
        ++framesAdvanced_;
        engine_->advanceTime(dt);
    });
    rt.setDrawer([this](bool force) {
        if (!engine_->isStarted() && !force) return false;
        return engine_->render(force);
    });
    rt.setTouchSink([this](const runtime::TouchInput& in) {
        // A stopped engine takes no touches, not even later.
        if (engine_->isStarted()) engine_->handleTouch(in.phase, in.x, in.y);
    });
}

// The body runs before engine_ is destroyed, so the runtime drops the lambdas while the engine
// they use still exists.
RuntimeEngine::~RuntimeEngine() {
    auto& rt = runtime::Runtime::ref();
    rt.removeListener(frameListener_);
    rt.setDrawer(nullptr);
    rt.setTouchSink(nullptr);
}

void RuntimeEngine::setStageSize(double width, double height) {
    engine_->setStageSize(width, height);
    runtime::Runtime::ref().setStageSize(width, height);
}

void RuntimeEngine::start() {
    engine_->start();
}

void RuntimeEngine::stop() {
    engine_->stop();
}

void RuntimeEngine::onNextFrame(std::function<void()> fn) {
    // Returning false drops the task after one run.
    engine_->addFrameTask([fn = std::move(fn)] {
        fn();
        return false;
    });
}

void RuntimeEngine::requestRedraw() {
    engine_->stage()->setRequiresRedraw();
}

} // namespace display
