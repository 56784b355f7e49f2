/*
 * Measures the device through the headless runtime, once as a desktop and once as a phone, and
 * counts callbacks to see when the measuring ends. headless() has to come first, because it starts
 * the shared runtime under the chosen device name. Each test shuts that runtime down at its end,
 * so the next can start it as another device.
 */
#include "app/utils/RuntimeNativeStage.hpp"

#include "app/utils/DeviceInfo.hpp"
#include "platform/runtime/Runtime.hpp"

#include <gtest/gtest.h>

namespace {

runtime::Runtime& headless(const std::string& device) {
    runtime::Options o;
    o.headless = true;
    o.device = device;
    auto& rt = runtime::Runtime::ref();
    rt.init(o);
    return rt;
}

TEST(RuntimeNativeStage, DesktopIsMeasuredOnTheRuntimesThirdFrame) {
    auto& rt = headless("desktop");
    int calls = 0;
    // The callback holds calls by reference and runs later, inside the third step().
    DeviceInfo::ref().sniff(std::make_shared<RuntimeNativeStage>(), [&] { ++calls; });
    rt.step();
    rt.step();
    EXPECT_EQ(calls, 0);
    rt.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().deviceType, DeviceInfo::TYPE_DESKTOP);
    EXPECT_EQ(DeviceInfo::ref().deviceOS, DeviceInfo::OS_LINUX);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(DeviceInfo::ref().screenSizePt, (Rect{0, 0, 1024, 768}));
    rt.shutdown();
}

TEST(RuntimeNativeStage, EmulatedPhoneIsMeasuredAtOnce) {
    headless("phone");
    int calls = 0;
    DeviceInfo::ref().sniff(std::make_shared<RuntimeNativeStage>(), [&] { ++calls; });
    // No step() has run, so the callback must have come from within sniff itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().deviceOS, DeviceInfo::OS_ANDROID);
    EXPECT_EQ(DeviceInfo::ref().densityFactor, 3);
    EXPECT_EQ(DeviceInfo::ref().screenSizePt, (Rect{0, 0, 640, 360}));
    runtime::Runtime::ref().shutdown();
}

} // namespace
