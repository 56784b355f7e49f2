/*
 * Runs the app's main loop over SDL, either in a window or, when headless, on an in-memory surface
 * with a fixed 1/60 second clock. run() repeats step(), which passes each frame through a set
 * order: SDL events, scripted input, posted functions, due timers, frame listeners, then drawing,
 * shots and presenting. All state sits in Impl and belongs to the thread of the loop, except the
 * posted queue, which has a mutex. Drawing goes straight to the target or through a texture of the
 * viewport's size, and touch positions are mapped back by the same geometry. init() must come
 * before the loop, and quitting only sets a flag that run() checks between frames.
 */
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/DisplayLoss.hpp"
#include "platform/runtime/FrameLog.hpp"

#include "platform/runtime/AppDescriptor.hpp"
#include "platform/runtime/InputScript.hpp"
#include "platform/runtime/Letterbox.hpp"
#include "platform/runtime/LinkOpener.hpp"
#include "platform/runtime/RuntimeSdl.hpp"
#include "platform/runtime/SoundSystem.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <vector>

namespace runtime {
namespace {

// Pairs a callback with the id that removes it. Ids come from the single counter nextId, so one id
// matches at most one entry across all lists and timers.
template <class Fn> struct Listener {
    ListenerId id;
    Fn fn;
};

// Calls each listener that is still registered when its turn comes.
template <class Fn, class... Args>
void dispatch(const std::vector<Listener<Fn>>& list, Args&&... args) {
    // Walking a copy lets a listener add or remove listeners without invalidating the loop. The
    // check against the original list skips one removed earlier in this round, while one added now
    // is first called in the next round.
    auto copy = list;
    for (auto& l : copy) {
        bool live = std::any_of(list.begin(), list.end(), [&](auto& x) { return x.id == l.id; });
        // The arguments go out as plain lvalues, not forwarded, because a move into the first
        // listener would leave later ones with an emptied value.
        if (live) l.fn(args...);
    }
}

// Returns whether the id was in this list, which lets removeListener() stop at the first list that
// had it.
template <class Fn> bool eraseId(std::vector<Listener<Fn>>& list, ListenerId id) {
    auto it = std::remove_if(list.begin(), list.end(), [&](auto& l) { return l.id == id; });
    bool found = it != list.end();
    list.erase(it, list.end());
    return found;
}

// Accepts a link only if it begins with one of three schemes, compared case-sensitively, and holds
// no line break. A "file:" link fails the prefix test; a "mailto:" link with a newline in it
// passes that test but is still refused.
bool safeLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (url.rfind(scheme, 0) == 0) return url.find_first_of("\r\n") == std::string::npos;
    return false;
}

} // namespace

// The whole state of the runtime. Exactly one of window and surface is set after a successful
// init(), and much of the code tells the two modes apart by which pointer is null.
struct Runtime::Impl {
    Options options;
    DeviceFacts device;
    bool initialised = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // the headless frame buffer
    // In a window of another size than the viewport the stage is drawn into this frame at the
    // viewport's size, shown scaled to fit: a resize changes the presentation, never the stage.
    SDL_Texture* frameTexture = nullptr;
    bool presentDue = false; // the window needs the frame again (resized, uncovered)
    bool redrawDue = false;  // the frame's pixels were lost
    // The viewport is in device pixels and the stage size in points; their ratio is the render
    // scale. A viewport 2048 wide with a stage 1024 wide draws at scale 2.
    SDL_Rect viewport{0, 0, 0, 0};
    double stageW = 0, stageH = 0;

    // Starts at 1 and only grows, so 0 is not handed out as an id.
    ListenerId nextId = 1;
    std::vector<Listener<std::function<void(double)>>> frame;
    std::vector<Listener<std::function<void(int, int)>>> resize;
    std::vector<Listener<std::function<void()>>> activateL, deactivateL;
    std::vector<Listener<std::function<bool()>>> back;
    std::vector<Listener<std::function<void()>>> shutdownL;
    // Unlike the listener lists, the drawer and the touch sink have one slot each: setting a new
    // one replaces the old.
    std::function<bool(bool)> drawer;
    std::function<void(const TouchInput&)> touchSink;
    // Keyed by the clock time at which each timer falls due, so the first entry is the next to
    // run.
    std::multimap<double, Listener<std::function<void()>>> timers;

    // Guards posted and nothing else; the other members must be touched only on the loop's thread.
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;

    std::vector<InputEvent> script;
    // Index of the next script event to play. It stays on a wait until that wait is met.
    size_t scriptPos = 0;
    // How much later than their times the input's events now play: what its waits held them.
    double scriptDelay = 0;
    double waitingSince = -1; // the clock when the wait in hand first fell due
    // The second counter is a snapshot taken whenever the script moves past an event, so `wait
    // alert` looks for an alert newer than that step.
    int alertsShown = 0, alertsAtLastStep = 0;
    std::vector<std::string> shotsDue;
    // A scripted tap is split over two frames: it begins in one and ends at the same point in the
    // next.
    bool pendingTapUp = false;
    double tapX = 0, tapY = 0;
    bool pointerDown = false;
    bool active = true;

    double clock = 0;
    Uint64 lastCounter = 0;
    long frameIndex = 0;
    bool quit = false;
    int status = 0;
    std::string quitReason = "closed";
    std::string lastURL;
    LinkOpener links;
    FrameLog frameLog;
    std::function<std::string()> frameLabel;

    void openWindow();
    void fitWindowToDisplay();
    void openHeadless();
    void applyStage();
    bool useFrame();
    void dropFrame();
    void present();
    Letterbox windowBox() const;
    void toStage(double px, double py, double& x, double& y) const;
    void touch(TouchPhase phase, double px, double py);
    void pollSdl(Runtime& rt);
    void playScript(Runtime& rt);
    void playEvent(Runtime& rt, const InputEvent& e);
    bool waitOver(Runtime& rt, const InputEvent& e);
    void runTimers();
    void runPosted();
    void drawAndPresent();
    SDL_Surface* readWindowFrame();
    void writeShot(const std::string& name);
};

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}
Runtime::~Runtime() {
    // Does nothing more if shutdown() was already called, since the hooks are gone and initialised
    // is false by then.
    shutdown();
}

void Runtime::init(const Options& options) {
    auto& m = *impl_;
    m.options = options;
    m.device = deviceFactsFor(options);
    if (options.headless) {
        // Must be set before SDL_Init, which picks its drivers from the environment. The last
        // argument overwrites values that the user may have set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    if (!options.inputFile.empty()) m.script = InputScript::load(options.inputFile);
    m.frameLog.open(options.frameLog);
    if (options.headless) {
        m.openHeadless();
    } else {
        m.openWindow();
        DisplayLoss::endProcessOnLoss();
    }
    // The starting stage covers the device's screen with one unit per pixel, until the app sets
    // its own viewport and stage size.
    m.viewport = {0, 0, m.device.screenWidthPx, m.device.screenHeightPx};
    m.stageW = m.device.screenWidthPx;
    m.stageH = m.device.screenHeightPx;
    // The first windowed step measures its time from here, so the time spent opening the window is
    // not counted.
    m.lastCounter = SDL_GetPerformanceCounter();
    m.initialised = true;
}

void Runtime::Impl::openWindow() {
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    // A real phone or tablet runs full screen; emulated ones get a window of the screen's shape
    // that fits the display, showing the emulated screen scaled.
    int w = device.screenWidthPx, h = device.screenHeightPx;
    SDL_Rect usable;
    // This first fit cannot allow for the window's borders, which are not known before it exists;
    // fitWindowToDisplay() corrects the size afterwards.
    if (device.mobile && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        Letterbox::fitWithin(w, h, usable.w, usable.h);
    window = SDL_CreateWindow(descriptor::NAME, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                              h, flags);
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (device.mobile) fitWindowToDisplay();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software drawing when no accelerated renderer with vsync can be made; run()
    // then paces the frames by sleeping.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error(std::string("cannot draw: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// The title bar and frame are known once the window is up; the whole of it must fit.
void Runtime::Impl::fitWindowToDisplay() {
    SDL_Rect usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    // If either measure is unavailable the window keeps the size it was created with.
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0 ||
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return;
    int w = device.screenWidthPx, h = device.screenHeightPx;
    // Borders come off the usable area first: 1040 usable rows with a title bar of 30 and no
    // bottom border leave 1010 for the content.
    Letterbox::fitWithin(w, h, usable.w - left - right, usable.h - top - bottom);
    int nowW = 0, nowH = 0;
    SDL_GetWindowSize(window, &nowW, &nowH);
    // Only ever shrinks the window; one that already fits is left alone.
    if (w < nowW || h < nowH) SDL_SetWindowSize(window, w, h);
}

void Runtime::Impl::openHeadless() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, device.screenWidthPx, device.screenHeightPx, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("cannot make a frame: ") + SDL_GetError());
    // This renderer draws into the surface's own pixels, which is why writeShot() can save the
    // surface directly and why it must outlive the renderer.
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) throw std::runtime_error(std::string("cannot draw: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Runtime::shutdown() {
    auto& m = *impl_;
    // Also when never initialised: a thread may post to the queue of a runtime that never ran.
    // One at a time, so a hook may remove another that has not run yet.
    while (!m.shutdownL.empty()) {
        // The hook is taken out of the list before it runs, so it can change the list itself and
        // cannot run twice. A hook that registers another has that one run in this same loop.
        auto hook = std::move(m.shutdownL.front().fn);
        m.shutdownL.erase(m.shutdownL.begin());
        hook();
    }
    if (!m.initialised) return;
    // The order matters: destroying a renderer also frees its textures, so the frame texture goes
    // first, and the renderer goes before the surface or window it draws to.
    if (m.frameTexture) SDL_DestroyTexture(m.frameTexture);
    m.frameTexture = nullptr;
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.surface) SDL_FreeSurface(m.surface);
    if (m.window) SDL_DestroyWindow(m.window);
    m.renderer = nullptr;
    m.surface = nullptr;
    m.window = nullptr;
    m.initialised = false;
}

bool Runtime::initialised() const {
    return impl_->initialised;
}
const Options& Runtime::options() const {
    return impl_->options;
}
const DeviceFacts& Runtime::device() const {
    return impl_->device;
}
bool Runtime::headless() const {
    return impl_->options.headless;
}

void Runtime::setViewport(int x, int y, int widthPx, int heightPx) {
    impl_->viewport = {x, y, widthPx, heightPx};
    // Passing the current stage size again recomputes the scale for the new viewport.
    setStageSize(impl_->stageW, impl_->stageH);
}

void Runtime::setStageSize(double widthPts, double heightPts) {
    auto& m = *impl_;
    m.stageW = widthPts;
    m.stageH = heightPts;
    m.frameLog.stage(widthPts, heightPts);
    m.applyStage();
}

// Headless, and in a window of the viewport's own size, the stage is drawn straight into the
// frame buffer; a window of any other size shows a frame of the viewport's size, scaled.
void Runtime::Impl::applyStage() {
    // Without a renderer there is nothing to set up, and an empty stage would make the scale below
    // divide by zero.
    if (!renderer || stageW <= 0 || stageH <= 0) return;
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    // The frame is tried only when the sizes differ. If the renderer cannot provide one, drawing
    // falls back to going straight into the window at the viewport's position.
    bool framed = window && (w != viewport.w || h != viewport.h) && useFrame();
    if (!framed) dropFrame();
    // SDL multiplies a viewport rectangle by the scale in force, so the scale is reset to 1 before
    // the viewport is given in pixels, and the real scale is set last.
    SDL_RenderSetScale(renderer, 1, 1);
    // The frame is exactly as large as the viewport, so the whole of it is used and the viewport's
    // x and y offset play no part.
    SDL_RenderSetViewport(renderer, framed ? nullptr : &viewport);
    SDL_RenderSetScale(renderer, float(viewport.w / stageW), float(viewport.h / stageH));
}

// Draws into a frame of the viewport's size from now on; false when the renderer cannot.
bool Runtime::Impl::useFrame() {
    int w = 0, h = 0;
    // An existing frame is kept, with its picture, as long as its size still matches the viewport;
    // this is what lets a window resize go without a redraw.
    if (frameTexture && SDL_QueryTexture(frameTexture, nullptr, nullptr, &w, &h) == 0 &&
        w == viewport.w && h == viewport.h)
        return SDL_SetRenderTarget(renderer, frameTexture) == 0;
    dropFrame();
    frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     viewport.w, viewport.h);
    if (!frameTexture || SDL_SetRenderTarget(renderer, frameTexture) != 0) {
        dropFrame();
        return false;
    }
    // The frame replaces the window's pixels when copied; blending would let its alpha mix in what
    // was there before.
    SDL_SetTextureBlendMode(frameTexture, SDL_BLENDMODE_NONE);
    redrawDue = true; // the new frame holds nothing yet
    return true;
}

void Runtime::Impl::dropFrame() {
    if (!frameTexture) return;
    // Drawing is pointed back at the window before the texture that was the target goes away.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(frameTexture);
    frameTexture = nullptr;
    redrawDue = true; // the window's own buffer was not drawn meanwhile
}

// Measured in window units, the ones mouse events use, whereas present() measures the renderer's
// output in pixels.
Letterbox Runtime::Impl::windowBox() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Letterbox(viewport.w, viewport.h, w, h);
}

// The frame, scaled to fit the window between black bars; then back to drawing the stage.
void Runtime::Impl::present() {
    if (!frameTexture) return SDL_RenderPresent(renderer);
    float sx = 1, sy = 1;
    // Switching the target to a texture resets SDL's scale, so the stage's scale is read here and
    // put back at the end. Without that, the next frame would be drawn at scale 1.
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_RenderSetViewport(renderer, nullptr);
    // A clip rectangle still set on the window would cut off the frame or its bars.
    SDL_RenderSetClipRect(renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Letterbox box(viewport.w, viewport.h, w, h);
    // The black clear is needed only when the box leaves part of the window uncovered.
    if (box.width() < w || box.height() < h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // An unscaled frame is copied pixel for pixel; a scaled one is smoothed.
    SDL_SetTextureScaleMode(frameTexture,
                            box.unscaled() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Rect to{box.x(), box.y(), box.width(), box.height()};
    SDL_RenderCopy(renderer, frameTexture, nullptr, &to);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, frameTexture);
    SDL_RenderSetScale(renderer, sx, sy);
}

double Runtime::stageWidth() const {
    return impl_->stageW;
}
double Runtime::stageHeight() const {
    return impl_->stageH;
}

int Runtime::windowWidthPx() const {
    // Without a window, as when headless, the device's screen size is the answer.
    int w = impl_->device.screenWidthPx, h = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int Runtime::windowHeightPx() const {
    int w = 0, h = impl_->device.screenHeightPx;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

void Runtime::setFullScreen(bool on) {
    if (impl_->window)
        SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

ListenerId Runtime::onFrame(std::function<void(double)> l) {
    impl_->frame.push_back({impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

void Runtime::setDrawer(std::function<bool(bool)> drawer) {
    impl_->drawer = std::move(drawer);
}
void Runtime::setTouchSink(std::function<void(const TouchInput&)> s) {
    impl_->touchSink = std::move(s);
}

ListenerId Runtime::onResize(std::function<void(int, int)> l) {
    impl_->resize.push_back({impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

ListenerId Runtime::onActivate(std::function<void()> l) {
    impl_->activateL.push_back({impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

ListenerId Runtime::onDeactivate(std::function<void()> l) {
    impl_->deactivateL.push_back({impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

ListenerId Runtime::onBackKey(std::function<bool()> l, bool first) {
    auto& back = impl_->back;
    // The list's order is the order in which listeners are asked, so an entry put in front can
    // take the key before the earlier ones see it.
    back.insert(first ? back.begin() : back.end(), {impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

ListenerId Runtime::onShutdown(std::function<void()> l) {
    impl_->shutdownL.push_back({impl_->nextId, std::move(l)});
    return impl_->nextId++;
}

void Runtime::removeListener(ListenerId id) {
    auto& m = *impl_;
    // The chain stops at the first list that held the id, and an unknown id changes nothing.
    // Timers are not searched; they are removed with clearTimeout().
    eraseId(m.frame, id) || eraseId(m.resize, id) || eraseId(m.activateL, id) ||
        eraseId(m.deactivateL, id) || eraseId(m.back, id) || eraseId(m.shutdownL, id);
}

void Runtime::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(impl_->postMutex);
    impl_->posted.push_back(std::move(fn));
}

ListenerId Runtime::setTimeout(double seconds, std::function<void()> fn) {
    ListenerId id = impl_->nextId++;
    // A negative delay counts as zero. With the clock at 2.0, a delay of 0.5 is filed under 2.5,
    // and timers due at the same time run in the order they were set.
    impl_->timers.emplace(impl_->clock + std::max(0.0, seconds),
                          Listener<std::function<void()>>{id, std::move(fn)});
    return id;
}

void Runtime::clearTimeout(ListenerId id) {
    auto& t = impl_->timers;
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it->second.id == id) {
            t.erase(it);
            return;
        }
}

double Runtime::now() const {
    return impl_->clock;
}

void Runtime::setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Runtime::openURL(const std::string& url) {
    // Recorded before the check, so lastOpenedURL() also reports a link that was refused.
    impl_->lastURL = url;
    if (!safeLink(url)) {
        std::cerr << "warning: refusing to open a link that is not http, https or mailto\n";
        return;
    }
    if (impl_->options.headless) {
        std::cout << "open-url: " << url << std::endl;
        return;
    }
    impl_->links.open(url);
}

const std::string& Runtime::lastOpenedURL() const {
    return impl_->lastURL;
}

bool Runtime::openingLinks() const {
    return impl_->links.watching();
}

void Runtime::activate() {
    // Listeners hear changes only. Losing the focus and then being minimised sends two SDL events
    // but deactivates once.
    if (impl_->active) return;
    impl_->active = true;
    dispatch(impl_->activateL);
}

void Runtime::deactivate() {
    if (!impl_->active) return;
    impl_->active = false;
    dispatch(impl_->deactivateL);
}

void Runtime::backKey() {
    // Not done with dispatch(), because the listeners' results count here: the first live one to
    // return true ends the search.
    auto copy = impl_->back;
    for (auto& l : copy) {
        bool live = std::any_of(impl_->back.begin(), impl_->back.end(),
                                [&](auto& x) { return x.id == l.id; });
        if (live && l.fn()) return;
    }
    quit(0);
    impl_->quitReason = "back";
}

void Runtime::quit(int status) {
    // Only marks the end. The step in progress still runs to its finish, and a later call replaces
    // the status.
    impl_->quit = true;
    impl_->status = status;
}

bool Runtime::quitting() const {
    return impl_->quit;
}

// Window pixels to stage points: through the letterbox when the stage is drawn into a frame.
void Runtime::Impl::toStage(double px, double py, double& x, double& y) const {
    // Without a frame the offset of the viewport is taken off and the rest scaled: pixel 500 in a
    // viewport 2048 wide at x 0, with a stage of 1024, becomes point 250. With a frame, the
    // letterbox supplies the position within it first.
    double fx = px - viewport.x, fy = py - viewport.y;
    if (frameTexture) windowBox().toFrame(px, py, fx, fy);
    x = viewport.w > 0 ? fx * stageW / viewport.w : fx;
    y = viewport.h > 0 ? fy * stageH / viewport.h : fy;
}

void Runtime::Impl::touch(TouchPhase phase, double x, double y) {
    if (touchSink) touchSink(TouchInput{phase, x, y});
}

void Runtime::Impl::pollSdl(Runtime& rt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        double x = 0, y = 0;
        switch (e.type) {
        case SDL_QUIT:
            rt.quit(0);
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is ignored, so holding the key down counts as one press.
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                rt.backKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            toStage(e.button.x, e.button.y, x, y);
            pointerDown = true;
            touch(TouchPhase::Began, x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here is dropped, so the sink gets no Ended from the
            // mouse without a Began before it.
            if (e.button.button != SDL_BUTTON_LEFT || !pointerDown) break;
            toStage(e.button.x, e.button.y, x, y);
            pointerDown = false;
            touch(TouchPhase::Ended, x, y);
            break;
        case SDL_MOUSEMOTION:
            toStage(e.motion.x, e.motion.y, x, y);
            touch(pointerDown ? TouchPhase::Moved : TouchPhase::Hover, x, y);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            rt.deactivate();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            rt.activate();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                rt.deactivate();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED)
                rt.activate();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // SDL took the frame off the target to reset the window's viewport and put it
                // back at scale 1.
                applyStage();
                presentDue = true;
                dispatch(resize, e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // Uncovered: the frame is shown again, a window without one drawn again.
                presentDue = true;
                redrawDue = redrawDue || !frameTexture;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            // The renderer lost the contents of its target textures, so the frame has to be drawn
            // anew before it can be shown.
            redrawDue = presentDue = true;
            break;
        default:
            break;
        }
    }
}

void Runtime::Impl::playScript(Runtime& rt) {
    // Ends the tap begun in the previous frame before any new event plays, so touches stay in
    // order.
    if (pendingTapUp) {
        pendingTapUp = false;
        touch(TouchPhase::Ended, tapX, tapY);
    }
    // Plays everything that has fallen due, possibly several events in one frame. The small
    // tolerance keeps rounding in the clock from pushing an event to the next frame.
    while (scriptPos < script.size() && script[scriptPos].time + scriptDelay <= clock + 1e-9) {
        const InputEvent& e = script[scriptPos];
        // An unmet wait holds back every event after it, and is asked again in the next frame.
        if (e.kind == InputEvent::Kind::Wait && !waitOver(rt, e)) return;
        ++scriptPos;
        // The snapshot is taken before the event plays, so an alert that the event itself brings
        // up satisfies a `wait alert` that follows it.
        alertsAtLastStep = alertsShown;
        if (e.kind != InputEvent::Kind::Wait) playEvent(rt, e);
    }
}

// A wait met on the frame it falls due costs nothing, so a run whose scenes are always in
// time replays as if the file had no waits.
bool Runtime::Impl::waitOver(Runtime& rt, const InputEvent& e) {
    // Set once per wait; a negative value means no wait is in hand.
    if (waitingSince < 0) waitingSince = clock;
    std::string front = frameLabel ? frameLabel() : "";
    bool met = e.name == InputEvent::ALERT ? alertsShown > alertsAtLastStep : front == e.name;
    double held = clock - waitingSince;
    if (met) {
        // Shifts the rest of the script by the time held. A wait due at 2.0 and met at 2.5 adds
        // 0.5, so an event written for 3.0 plays at 3.5.
        scriptDelay += held;
        waitingSince = -1;
        char line[64];
        std::snprintf(line, sizeof line, " %.4f", held);
        frameLog.note("waited " + std::to_string(e.line) + " " + e.name + line);
        return true;
    }
    if (held > e.limit) {
        std::cerr << "pelmora-hindi: " << options.inputFile << ":" << e.line << ": no " << e.name
                  << " after " << e.limit
                  << " s of waiting; in front: " << (front.empty() ? "-" : front) << "\n";
        rt.quit(1);
        // Set after quit(). waitingSince stays set, so the `until` check at the end of step()
        // cannot replace this reason.
        quitReason = "missed";
    }
    return false;
}

void Runtime::Impl::playEvent(Runtime& rt, const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::Down:
        // Script positions go to the sink as stage points, without the conversion that mouse
        // positions need.
        touch(TouchPhase::Began, e.x, e.y);
        break;
    case Kind::Move:
        touch(TouchPhase::Moved, e.x, e.y);
        break;
    case Kind::Up:
        touch(TouchPhase::Ended, e.x, e.y);
        break;
    case Kind::Tap:
        touch(TouchPhase::Began, e.x, e.y);
        pendingTapUp = true;
        tapX = e.x;
        tapY = e.y;
        break;
    case Kind::Key:
        rt.backKey();
        break;
    case Kind::Shot:
        shotsDue.push_back(e.name);
        break;
    case Kind::Activate:
        rt.activate();
        break;
    case Kind::Deactivate:
        rt.deactivate();
        break;
    case Kind::Wait:
        break;
    }
}

void Runtime::Impl::runTimers() {
    while (!timers.empty() && timers.begin()->first <= clock + 1e-9) {
        // The function is moved out and its entry erased before the call, so it may set or clear
        // timers freely. A timer it sets with no delay is already due and runs in this same loop.
        auto fn = std::move(timers.begin()->second.fn);
        timers.erase(timers.begin());
        fn();
    }
}

void Runtime::Impl::runPosted() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(postMutex);
        // The queue is swapped out under the lock and run without it, so a function may call
        // post() without deadlock; what it posts waits for the next step.
        now.swap(posted);
    }
    for (auto& fn : now)
        fn();
}

void Runtime::requestShot(const std::string& name) {
    impl_->shotsDue.push_back(name);
}

// What is drawn in a window: the frame at the stage's own size, or the whole window without one.
SDL_Surface* Runtime::Impl::readWindowFrame() {
    int w = 0, h = 0;
    // While the frame is the render target, this gives the frame's size and not the window's.
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_RenderSetScale(renderer, 1, 1);
    // Pixels are read with scale 1 and no viewport so that the shot covers the whole target. The
    // viewport is restored before the scale, for the reason given by the order in applyStage().
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    SDL_RenderSetViewport(renderer, frameTexture ? nullptr : &viewport);
    SDL_RenderSetScale(renderer, sx, sy);
    return shot;
}

void Runtime::Impl::writeShot(const std::string& name) {
    // Without a shots folder, requested shots are dropped silently.
    if (options.shotsDir.empty()) return;
    std::filesystem::create_directories(options.shotsDir);
    std::string path = (std::filesystem::path(options.shotsDir) / (name + ".png")).string();
    SDL_Surface* shot = surface ? surface : readWindowFrame();
    if (!shot || IMG_SavePNG(shot, path.c_str()) != 0)
        std::cerr << "warning: cannot write " << path << "\n";
    // The headless surface belongs to Impl and is used again for the next frame; only a copy made
    // for this shot is freed.
    if (shot != surface) SDL_FreeSurface(shot);
}

void Runtime::Impl::drawAndPresent() {
    // A shot or lost pixels demand a full redraw; otherwise the drawer may decide that nothing has
    // changed and return false.
    bool force = !shotsDue.empty() || redrawDue;
    if (options.headless && options.drawShotsOnly && !force) return;
    bool drew = drawer ? drawer(force) : false;
    redrawDue = false;
    // Shots are taken before presenting, because the back buffer's contents are not dependable
    // after SDL_RenderPresent.
    for (auto& name : shotsDue)
        writeShot(name);
    shotsDue.clear();
    // When nothing was drawn, the window can still be refreshed from the frame texture, which
    // keeps its picture between presents.
    if (window && (drew || (presentDue && frameTexture))) present();
    presentDue = false;
}

void Runtime::step() {
    auto& m = *impl_;
    double dt = 1.0 / 60;
    if (!m.options.headless) {
        Uint64 c = SDL_GetPerformanceCounter();
        // Caps the step at a quarter of a second: after a stall of 3 seconds the clock and the
        // frame listeners advance by 0.25 only.
        dt = std::min(0.25, double(c - m.lastCounter) / double(SDL_GetPerformanceFrequency()));
        m.lastCounter = c;
    }
    // The headless clock is computed from the frame count instead of adding up steps, so rounding
    // does not build up: frame 90 is at 1.5.
    m.clock = m.options.headless ? double(++m.frameIndex) / 60 : m.clock + dt;
    // Headless too: SDL turns SIGTERM and SIGINT into a quit event, which must be read.
    m.pollSdl(*this);
    m.playScript(*this);
    m.runPosted();
    m.runTimers();
    if (m.links.watching()) m.links.poll();
    SoundSystem::updateIfCreated();
    // Frame listeners run after input, posted functions and timers, so they see the effects of
    // those in the same frame, and drawing follows with everything up to date.
    dispatch(m.frame, dt);
    m.drawAndPresent();
    // The end moves with the input that waits held back, and waits with a wait in hand.
    bool waiting = m.waitingSince >= 0;
    // With `until` at 10 and waits that held the script for 0.5, the run ends at 10.5. Passing the
    // current status on keeps one that was set earlier.
    if (m.options.until > 0 && !waiting && m.clock >= m.options.until + m.scriptDelay - 1e-9) {
        quit(m.status);
        m.quitReason = "until";
    }
}

void Runtime::setFrameLabel(std::function<std::string()> label) {
    impl_->frameLabel = std::move(label);
}

void Runtime::noteInFrameLog(const std::string& line) {
    impl_->frameLog.note(line);
}

void Runtime::noteAlertShown() {
    ++impl_->alertsShown;
}

int Runtime::run() {
    auto& m = *impl_;
    while (!m.quit) {
        Uint64 start = SDL_GetPerformanceCounter();
        step();
        double spent =
            double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        // The time logged is that of the step alone, in milliseconds, without the sleep below.
        if (m.frameLog.isOpen())
            m.frameLog.frame(m.clock, spent * 1000, m.frameLabel ? m.frameLabel() : "");
        if (m.options.headless) continue;
        // Holds about 60 frames a second when vsync does not.
        if (spent < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
    }
    m.frameLog.end(m.clock, m.quitReason);
    return m.status;
}

bool clearFrame(double r, double g, double b) {
    SDL_Renderer* ren = sdlRenderer();
    if (!ren) return false;
    // Adding 0.5 rounds to the nearest value: a channel of 0.5 gives 127.5, which becomes 128.
    // Channels must lie within 0 to 1 to fit a byte.
    SDL_SetRenderDrawColor(ren, Uint8(r * 255 + 0.5), Uint8(g * 255 + 0.5), Uint8(b * 255 + 0.5),
                           255);
    SDL_RenderClear(ren);
    return true;
}

// As a friend of Runtime, this lets the free functions below reach Impl without putting SDL types
// in the public header.
struct RuntimeAccess {
    static Runtime::Impl* impl() {
        // Asks whether a runtime exists first, because ref() would create one.
        return Runtime::exists() ? Runtime::ref().impl_.get() : nullptr;
    }
};

// Null before init(), after shutdown() and when there is no runtime, so callers must check. The
// pointer is owned by the runtime.
SDL_Renderer* sdlRenderer() {
    auto* m = RuntimeAccess::impl();
    return m ? m->renderer : nullptr;
}

// Null when headless as well, since there is only a surface then.
SDL_Window* sdlWindow() {
    auto* m = RuntimeAccess::impl();
    return m ? m->window : nullptr;
}

} // namespace runtime
