#pragma once
#include "tests/support/ProbeScene.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace display {
class Sprite;
class Texture;
} // namespace display

namespace testsupport {

// The navigator on a software screen: a root canvas on the stage, the "white" texture, scene
// classes of probe scenes, and a clock stepped a frame at a time. Navigator events go to the
// same log as the scenes' calls, as "WILL_EXIT Name fromModal toModal".
class NaviRig {
public:
    static constexpr double FRAME = 1.0 / 60;

    explicit NaviRig(int widthPts = 1024, int heightPts = 768, bool withWhite = true);
    ~NaviRig();

    // A probe scene class in the package "probe"; the scene is built by the navigator.
    SceneClass define(const std::string& name, std::uint32_t bgCol, bool readyAtOnce = true);
    // Hands the root canvas to the navigator, which opens the boot scene; runs it in.
    void boot(bool runIn = true);
    void step(int frames = 1);
    // Steps until the navigator is unlocked; false if it never is.
    bool runToIdle(int maxFrames = 600);

    // The last scene built of that class, or null.
    ProbeScene* scene(const std::string& name) const;
    int built(const std::string& name) const;

    // First, so that scenes disposed with the screen can still write to it.
    CallLog log;
    SoftwareScreen screen;
    std::shared_ptr<display::Sprite> root;
    std::shared_ptr<display::Texture> white;
    // The boot scene's colour; the app's boot scene has the start colour.
    std::uint32_t setupCol = 0x007A72;

private:
    void listen();

    std::map<std::string, std::weak_ptr<ProbeScene>> latest_;
    std::map<std::string, int> built_;
    std::map<std::string, std::string> namesByUid_;
};

} // namespace testsupport
