#pragma once
#include "tests/support/SoftwareScreen.hpp"

#include <memory>
#include <string>

namespace display {
class Stage;
}

namespace testsupport {

// The stand-in pack of this build on a software screen: the runtime headless with a fresh
// data folder, a desktop of the given size in points (one pixel a point), and the global pool
// loaded from the pack and marked loaded, so its load listeners have run.
class PackStage {
public:
    explicit PackStage(int widthPts = 1024, int heightPts = 768);
    ~PackStage();

    display::Stage& stage();
    void step(int frames = 1);
    void tap(double x, double y);
    // Saves the screen as <build>/shots/NAME.png and answers the path.
    std::string shot(const std::string& name) const;

    std::unique_ptr<SoftwareScreen> screen;
};

} // namespace testsupport
