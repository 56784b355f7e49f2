/*
 * Brings up enough of the app to show real content in a test: runtime, device, scaler, screen and
 * asset pool, in that order. The constructor returns only when the global pool has loaded, and
 * throws if it does not. After that a test moves time with step(), touches with tap() and takes
 * pictures with shot().
 */
#include "tests/support/PackStage.hpp"

#include "app/core/Scaler.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/FakeNativeStage.hpp"
#include "tests/support/TestPaths.hpp"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

PackStage::PackStage(int widthPts, int heightPts) {
    runtime::Options o;
    o.headless = true;
    o.assetsDir = assetsDir();
    o.dataDir = freshTempDir("pack-stage");
    runtime::Runtime::ref().init(o);
    auto native = FakeNativeStage::desktop(widthPts, heightPts);
    DeviceInfo::ref().sniff(native, [] {});
    native->frame(3); // a desktop measures itself on the third frame
    // The fake desktop, the scaler and the screen all get the same size, so points and pixels
    // agree.
    Scaler::ref().setup(widthPts, heightPts);
    screen = std::make_unique<SoftwareScreen>(widthPts, heightPts);
    bool done = false;
    // The flag stays set once progress has reached 1, whatever later reports say.
    AssetPool::ref().initialLoad([&](double p) { done = done || p >= 1; });
    // step() runs the screen's engine, so the screen has to exist by now. The limit of 1000 frames
    // is about 16.7 seconds of stage time, not of real time.
    for (int i = 0; i < 1000 && !done; ++i)
        step();
    if (!done) throw std::runtime_error("PackStage: the global pool never finished loading");
    AssetPool::ref().onLoadComplete();
}

PackStage::~PackStage() = default;

display::Stage& PackStage::stage() {
    return *screen->engine().stage();
}

void PackStage::step(int frames) {
    for (int i = 0; i < frames; ++i)
        screen->engine().advanceTime(1.0 / 60);
}

void PackStage::tap(double x, double y) {
    screen->engine().handleTouch(runtime::TouchPhase::Began, x, y);
    // A frame passes between the two phases and another after the release, so a tap moves the
    // stage on by two frames.
    step();
    screen->engine().handleTouch(runtime::TouchPhase::Ended, x, y);
    step();
}

std::string PackStage::shot(const std::string& name) const {
    std::string folder = binaryDir() + "/shots";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name + ".png";
    // Drawing first makes the picture show the state at this call; no stage time passes.
    screen->draw();
    screen->savePng(path);
    return path;
}

} // namespace testsupport
