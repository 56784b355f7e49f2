#pragma once
#include "platform/runtime/DeviceFacts.hpp"
#include "platform/runtime/ListenerId.hpp"
#include "platform/runtime/Options.hpp"
#include "platform/runtime/Singleton.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace runtime {

enum class TouchPhase { Began, Moved, Ended, Hover };

// A pointer or finger in stage points.
struct TouchInput {
    TouchPhase phase;
    double x;
    double y;
};

// The app runtime: window and stage, device facts, one event queue on one thread, activation,
// back key, timers, links and keep-awake. Everything is delivered on the thread that calls run().
// Tests may drop it (resetForTests shuts it down); the next ref() makes a fresh one.
class Runtime : public Singleton<Runtime> {
public:
    // Opens the window (or the headless surface) and the renderer.
    void init(const Options& options);
    void shutdown();
    bool initialised() const;

    const Options& options() const;
    const DeviceFacts& device() const;
    bool headless() const;

    // Stage: the viewport in device pixels and the stage size in points drawn into it.
    void setViewport(int x, int y, int widthPx, int heightPx);
    void setStageSize(double widthPts, double heightPts);
    double stageWidth() const;
    double stageHeight() const;
    int windowWidthPx() const;
    int windowHeightPx() const;
    void setFullScreen(bool on);

    // Frame: called once a frame with the passed time in seconds, before drawing.
    ListenerId onFrame(std::function<void(double)> listener);
    // Drawing: returns whether it drew; `force` asks for a full redraw (screenshots).
    void setDrawer(std::function<bool(bool force)> drawer);
    void setTouchSink(std::function<void(const TouchInput&)> sink);
    ListenerId onResize(std::function<void(int widthPx, int heightPx)> listener);

    // Activation reaches listeners in the order they registered.
    ListenerId onActivate(std::function<void()> listener);
    ListenerId onDeactivate(std::function<void()> listener);
    // Back key (Android back, Escape on desktops): a listener that returns true takes the key;
    // no later listener is called and the default action (quitting) is prevented. `first` puts
    // the listener ahead of the others (a native view over the app, such as a full-screen ad).
    ListenerId onBackKey(std::function<bool()> listener, bool first = false);
    // Called once when the runtime shuts down (or is destroyed), before anything closes: the
    // place to stop and join threads that post to the queue.
    ListenerId onShutdown(std::function<void()> listener);
    void removeListener(ListenerId id);

    // Queue: post() may be called from any thread; the function runs on the main thread.
    void post(std::function<void()> fn);
    ListenerId setTimeout(double seconds, std::function<void()> fn);
    void clearTimeout(ListenerId id);
    // Seconds since start on the runtime clock (fixed 1/60 steps when headless).
    double now() const;

    void setKeepAwake(bool on);
    // Opens a link in the system browser or mail program; when headless it is only reported.
    // A link that nothing could open is told on stderr with the cause, once per link and cause.
    void openURL(const std::string& url);
    const std::string& lastOpenedURL() const;
    // Whether an opener started for a link is still running (tests wait for its end).
    bool openingLinks() const;

    // Writes NAME.png into the shots folder with the next frame, as the input file's "shot".
    void requestShot(const std::string& name);
    // What the frame log names each frame by (the scene in front).
    void setFrameLabel(std::function<std::string()> label);
    // A line of the app's own in the frame log (nothing without one).
    void noteInFrameLog(const std::string& line);
    // An alert has come up: an input file's `wait alert` holds until one does.
    void noteAlertShown();

    // Simulated activation, for the input file and tests.
    void activate();
    void deactivate();
    // The platform default of the back key: quit the app.
    void backKey();

    int run();
    void quit(int status = 0);
    bool quitting() const;
    // Runs one frame of the loop (events, frame listeners, drawing); tests drive it by hand.
    void step();

    ~Runtime();

private:
    friend struct RuntimeAccess;
    friend class Singleton<Runtime>;
    Runtime();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Fills the whole frame with one colour (channels 0 to 1); returns true, for use as a drawer.
bool clearFrame(double r, double g, double b);

} // namespace runtime
