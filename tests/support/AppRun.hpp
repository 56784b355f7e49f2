#pragma once
#include "tests/support/ProbeScene.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Main;
class Scene;
class SceneClass;

namespace testsupport {

// The whole app in this process: headless, on the stand-in pack, with a data folder of its
// own, stepped one frame (1/60 s) at a time. Adverts are off unless `extraArgs` hold --ads. Scene
// arrivals are logged as "arrive Name".
class AppRun {
public:
    static constexpr double FRAME = 1.0 / 60;

    // `dataDir` empty: a fresh folder. `extraArgs` are command-line options.
    explicit AppRun(std::string dataDir = "", const std::vector<std::string>& extraArgs = {});
    ~AppRun();

    // Puts a probe scene in the place of a scene class that is not built yet.
    void standIn(const SceneClass& sceneClass, std::uint32_t bgCol = 0x123456);

    void step(int frames = 1);
    // Steps until `done` holds; false when `maxSeconds` pass first.
    bool runUntil(const std::function<bool()>& done, double maxSeconds = 10);
    bool runUntilArrived(const std::string& sceneName, double maxSeconds = 10);
    void touch(int phase, double x, double y);
    void tap(double x, double y);
    // Seconds of frame time since the start.
    double now() const { return frames_ * FRAME; }

    // The scene in front, its class name, and the scene being brought in (or null).
    Scene* current() const;
    std::string currentName() const;
    std::string nextName() const;
    template <class T> T* currentAs() const { return dynamic_cast<T*>(current()); }

    // Saves the screen as <build>/shots/NAME.png and answers the path.
    std::string shot(const std::string& name);

    std::string dataDir;
    CallLog log;
    // Frame time of each arrival, by scene name (the last one).
    std::vector<std::pair<std::string, double>> arrivals;

private:
    void listen();

    std::unique_ptr<Main> main_;
    long frames_ = 0;
};

} // namespace testsupport
