#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace display {
class Quad;
}

namespace testsupport {

// What happened, one line per call or event, in order.
struct CallLog {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // The lines since the last take.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// A scene for driving the navigator: a full-stage plate of its colour over the hit quad,
// ready at once or when told, logging every call from the navigator as "Name.call(flag)".
class ProbeScene : public Scene {
public:
    ProbeScene(SceneClass sceneClass, std::uint32_t bgCol, bool readyAtOnce, CallLog& log);

    // The end of a load that was not ready at once.
    void finishLoading() { ready(); }
    // Called at each named moment: "added", "willExit", "willArrive", "didExit", "didArrive".
    std::function<void(const std::string& moment)> onMoment;

    void onWillExit(bool toModal) override;
    void onWillArrive(bool fromModal) override;
    void onDidExit(bool toModal) override;
    void onDidArrive(bool fromModal) override;
    void dispose() override;

    std::shared_ptr<display::Quad> plate;

protected:
    void onAddedToStage() override;

private:
    void record(const std::string& call, bool flag);

    bool readyAtOnce_;
    CallLog& log_;
};

} // namespace testsupport
