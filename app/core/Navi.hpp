#pragma once
#include <memory>
#include <string>

class RootCanvas;

// The scene navigator, for now only as far as start-up needs it: locked until the root canvas
// is ready, then it would open the boot scene.
class Navi {
public:
    static Navi& ref();
    Navi(const Navi&) = delete;
    Navi& operator=(const Navi&) = delete;

    void onRootCanvasReady(RootCanvas& canvas);

    // No scene can be requested before the root canvas exists.
    bool locked() const { return locked_; }
    std::shared_ptr<RootCanvas> rootCanvas() const { return canvas_.lock(); }
    // The scene it would open first; empty while locked.
    const std::string& requestedScene() const { return requestedScene_; }

private:
    Navi() = default;

    bool locked_ = true;
    std::weak_ptr<RootCanvas> canvas_;
    std::string requestedScene_;
};
