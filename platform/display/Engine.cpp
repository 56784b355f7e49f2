/*
 * Ties a stage, its renderer and its touch queue into a frame loop. advanceTime moves the scene
 * on, and render draws it only if the stage was marked or the caller forces it. Engines can nest:
 * a new one becomes current and remembers the one before, which its destructor reinstates.
 */
#include "platform/display/Engine.hpp"

#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"

#include <SDL.h>

#include <algorithm>

namespace display {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(SDL_Renderer* renderer, double stageWidth, double stageHeight)
    : sdl_(renderer), stage_(std::make_shared<Stage>(stageWidth, stageHeight)),
      renderer_(std::make_unique<Renderer>(renderer)),
      touches_(std::make_unique<TouchProcessor>(*stage_)), previous_(gCurrent) {
    gCurrent = this;
    GpuTexture::setDefaultRenderer(renderer);
    Juggler& clock = Juggler::main(); // made first, so it outlives this engine
    frameHook_ = [&clock](double dt) { clock.advanceTime(dt); };
    disposeObserver_ =
        DisplayObject::addDisposeObserver([&clock](const void* p) { clock.removeTweens(p); });
}

Engine::~Engine() {
    if (gCurrent == this) {
        gCurrent = previous_;
        GpuTexture::setDefaultRenderer(previous_ ? previous_->sdl_ : nullptr);
    }
    // Disposing the stage comes before the observer is removed, so that the objects disposed here
    // still lose their tweens.
    stage_->dispose();
    DisplayObject::removeDisposeObserver(disposeObserver_);
}

Engine* Engine::current() {
    return gCurrent;
}

void Engine::setStageSize(double width, double height) {
    stage_->setStageSize(width, height);
}

void Engine::advanceTime(double seconds) {
    if (!started_) return;
    runFrameTasks();
    touches_->advanceTime(seconds);
    if (frameHook_) frameHook_(seconds);
    EnterFrameEvent e(seconds);
    stage_->broadcastEvent(e);
}

void Engine::runFrameTasks() {
    // Iterates over a copy because a task may add or remove tasks while it runs. One added now
    // first runs in the next frame; one removed by an earlier task still gets its call in this
    // pass.
    auto snapshot = tasks_;
    for (auto& [id, task] : snapshot) {
        if (task()) continue;
        removeFrameTask(id);
    }
}

ListenerId Engine::addFrameTask(std::function<bool()> task) {
    tasks_.emplace_back(++nextTask_, std::move(task));
    return nextTask_;
}

void Engine::removeFrameTask(ListenerId id) {
    std::erase_if(tasks_, [id](const auto& t) { return t.first == id; });
}

bool Engine::render(bool force) {
    if (!force && !stage_->requiresRedraw()) return false;
    // Cleared before drawing, so a change made while drawing still marks the next frame.
    stage_->clearRequiresRedraw();
    renderer_->beginFrame(stage_->color());
    renderer_->renderObject(*stage_, RenderState{});
    renderer_->endFrame();
    drawCalls_ = renderer_->drawCalls();
    return true;
}

void Engine::handleTouch(runtime::TouchPhase phase, double x, double y) {
    touches_->enqueue(phase, x, y);
}

double Engine::contentScaleFactor() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    // Uses the horizontal scale alone, and 1 if that is not positive.
    return sx > 0 ? sx : 1;
}

} // namespace display
