#pragma once
#include "platform/display/Engine.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/Theme.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace uitest {

// A plain theme on the pack's fonts.
class PackTheme : public ui::Theme {
public:
    PackTheme() {
        setFontsFolder(testsupport::assetsDir() + "/fonts");
        initialize();
    }
    using Theme::fonts;
};

// A software screen with an engine on it and the pack theme current.
struct UiFixture : ::testing::Test {
    static constexpr int W = 640, H = 400;
    testsupport::SoftwareScreen screen{W, H};
    std::unique_ptr<PackTheme> theme = std::make_unique<PackTheme>();

    display::Engine& engine() { return screen.engine(); }
    display::Stage& stage() { return *engine().stage(); }
    void touch(runtime::TouchPhase phase, double x, double y) {
        engine().handleTouch(phase, x, y);
        engine().advanceTime(1.0 / 60);
    }
    void tap(double x, double y) {
        touch(runtime::TouchPhase::Began, x, y);
        touch(runtime::TouchPhase::Ended, x, y);
    }
    void tapCentre(const display::DisplayObject& o) {
        display::Rectangle b = o.getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    // Keeps the picture for a look when PELMORA_SHOTS names a folder.
    void keep(const std::string& name) {
        screen.draw();
        if (const char* dir = std::getenv("PELMORA_SHOTS"))
            screen.savePng(std::string(dir) + "/" + name + ".png");
    }
};

} // namespace uitest
