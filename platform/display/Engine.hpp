#pragma once
#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Runtime.hpp"

#include <functional>
#include <memory>
#include <vector>

struct SDL_Renderer;

namespace display {

class Stage;
class Renderer;
class TouchProcessor;

// The display engine: a stage drawn through one SDL renderer, fed with the runtime's pointer
// input and advanced once a frame. The renderer's scale maps stage points to pixels.
class Engine {
public:
    // The renderer is not owned; the most recently made engine is the current one.
    Engine(SDL_Renderer* renderer, double stageWidth, double stageHeight);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    const std::shared_ptr<Stage>& stage() const { return stage_; }
    void setStageSize(double width, double height);

    // One frame: loading work, queued touches, the frame hook (the tween clock), then
    // enter-frame events. Nothing happens while the engine is stopped.
    void advanceTime(double seconds);
    // Draws the stage when something changed since the last drawn frame, or when forced.
    // Returns whether it drew. Presenting the picture is left to the caller.
    bool render(bool force = false);
    // Pointer input in stage points; delivered in the next advanceTime.
    void handleTouch(runtime::TouchPhase phase, double x, double y);
    // By default the hook advances the main frame clock (Juggler::main()), and disposed
    // objects lose their tweens and delayed calls on it while the engine lives.
    void setFrameHook(std::function<void(double)> hook) { frameHook_ = std::move(hook); }

    // Work spread over frames (asset loading): called at the start of each frame until it
    // returns false.
    ListenerId addFrameTask(std::function<bool()> task);
    void removeFrameTask(ListenerId id);

    // A fixed clock (headless runs) steps by 1/60 s whatever the wall time: work spread over
    // frames then measures itself by amount, not time, so that a replay repeats exactly.
    void setFixedClock(bool fixed) { fixedClock_ = fixed; }
    bool fixedClock() const { return fixedClock_; }

    void start() { started_ = true; }
    void stop() { started_ = false; }
    bool isStarted() const { return started_; }

    // Pixels per stage point on the output.
    double contentScaleFactor() const;
    int drawCalls() const { return drawCalls_; }
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    Renderer& renderer() { return *renderer_; }

private:
    void runFrameTasks();

    SDL_Renderer* sdl_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TouchProcessor> touches_;
    std::function<void(double)> frameHook_;
    std::vector<std::pair<ListenerId, std::function<bool()>>> tasks_;
    ListenerId nextTask_ = 0;
    bool started_ = true;
    bool fixedClock_ = false;
    int drawCalls_ = 0;
    Engine* previous_ = nullptr;
    ListenerId disposeObserver_ = 0;
};

} // namespace display
