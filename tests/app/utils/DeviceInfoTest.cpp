/*
 * Checks what DeviceInfo reads from a native stage: the OS, the device type, the pixel density and
 * the screen size. sniff() sets OS, type and density at once but takes the size at a moment that
 * depends on the type: immediately on phones, at the third frame on desktops, and after both three
 * frames and a resize on other types. Its callback runs when the size is known. A fake stage lets
 * the tests send frames and resizes by hand. DeviceInfo is a single shared object, so each test
 * sniffs its own stage before reading fields.
 */
#include "app/utils/DeviceInfo.hpp"

#include "tests/support/FakeNativeStage.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

using testsupport::FakeNativeStage;

// ref() runs first, so the instance already exists when the second construction is tried; that
// must throw with exactly this text.
TEST(DeviceInfo, OnlyRefMakesTheInstance) {
    EXPECT_EQ(&DeviceInfo::ref(), &DeviceInfo::ref());
    try {
        DeviceInfo other;
        FAIL() << "constructed a second DeviceInfo";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DeviceInfo is a singleton");
    }
}

// The first three fields feed the fake stage; os and type are the names expected back.
struct PlatformCase {
    const char* version;
    const char* osName;
    const char* player;
    const char* os;
    const char* type;
    friend std::ostream& operator<<(std::ostream& o, const PlatformCase& c) {
        return o << c.version << " / " << c.osName << " / " << c.player;
    }
};

class DeviceInfoPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(DeviceInfoPlatform, NamesOsAndDeviceType) {
    const PlatformCase& c = GetParam();
    // No frame is sent: the OS and type must be set by the time sniff() returns, whatever the
    // type.
    DeviceInfo::ref().sniff(FakeNativeStage::make(c.version, c.osName, c.player, 800, 600, 72),
                            [] {});
    EXPECT_EQ(DeviceInfo::ref().deviceOS, c.os);
    EXPECT_EQ(DeviceInfo::ref().deviceType, c.type);
}

// The version prefix decides the OS in either letter case, so "and 1,0" is android although the OS
// name says Linux. Android and iOS are mobile whatever the player; on the others the player
// decides the type.
INSTANTIATE_TEST_SUITE_P(
    Runtimes, DeviceInfoPlatform,
    testing::Values(PlatformCase{"AND 1,0", "Android Linux", "StandAlone", "android", "mobile"},
                    PlatformCase{"and 1,0", "Linux", "Desktop", "android", "mobile"},
                    PlatformCase{"IOS 1,0", "iPhone OS 17", "StandAlone", "ios", "mobile"},
                    PlatformCase{"LNX 1,0", "Linux", "Desktop", "linux", "desktop"},
                    PlatformCase{"MAC 1,0", "Mac OS 14", "PlugIn", "mac", "browser"},
                    PlatformCase{"WIN 1,0", "Windows 11", "ActiveX", "windows", "browser"},
                    PlatformCase{"LNX 1,0", "Linux", "StandAlone", "linux", "standalone"},
                    PlatformCase{"WIN 1,0", "Windows 11", "External", "windows", "ide"},
                    PlatformCase{"", "", "", "unknown", "unknown"}));

struct DensityCase {
    double ppi;
    double densityFactor;
    friend std::ostream& operator<<(std::ostream& o, const DensityCase& c) { return o << c.ppi; }
};

class DeviceInfoDensity : public testing::TestWithParam<DensityCase> {};

// The factor is ppi over 145, rounded to the nearest half and never below 1. 181.25 gives exactly
// 1.25 and goes up to 1.5, while 181.24 falls just short and gives 1.
TEST_P(DeviceInfoDensity, SnapsToHalvesGoingUp) {
    DeviceInfo::ref().sniff(FakeNativeStage::phone(1920, 1080, GetParam().ppi), [] {});
    EXPECT_EQ(DeviceInfo::ref().densityFactor, GetParam().densityFactor);
    EXPECT_GE(DeviceInfo::ref().densityFactorFloat, 1);
}

INSTANTIATE_TEST_SUITE_P(Ppis, DeviceInfoDensity,
                         testing::Values(DensityCase{40, 1}, DensityCase{72, 1},
                                         DensityCase{100, 1}, DensityCase{181.24, 1},
                                         DensityCase{181.25, 1.5}, DensityCase{216, 1.5},
                                         DensityCase{264, 2}, DensityCase{326, 2},
                                         DensityCase{362.5, 2.5}, DensityCase{441, 3},
                                         DensityCase{570, 4}));

// 441 / 145 is 3.0414 and stays unrounded here. 72 / 145 is about 0.5 and is raised to 1.
TEST(DeviceInfo, FloatDensityIsPpiOver145) {
    DeviceInfo::ref().sniff(FakeNativeStage::phone(1920, 1080, 441), [] {});
    EXPECT_NEAR(DeviceInfo::ref().densityFactorFloat, 3.0414, 1e-4);
    DeviceInfo::ref().sniff(FakeNativeStage::phone(1920, 1080, 72), [] {});
    EXPECT_EQ(DeviceInfo::ref().densityFactorFloat, 1);
}

TEST(DeviceInfo, PhoneMeasuresBeforeSniffReturns) {
    auto stage = FakeNativeStage::phone(1280, 800, 216);
    // A width of 1 would show up in the result if the stage's own size were used.
    stage->widthPx = 1; // a phone reports its full-screen size, not the stage's
    int calls = 0;
    DeviceInfo::ref().sniff(stage, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stage->listenerCount(), 0u);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 1280, 800}));
    // 216 ppi gives density 1.5, so 1280 / 1.5 = 853.3 and 800 / 1.5 = 533.3 are rounded to whole
    // points.
    EXPECT_EQ(DeviceInfo::ref().screenSizePt, (Rect{0, 0, 853, 533}));
}

TEST(DeviceInfo, DesktopMeasuresAtItsThirdFrame) {
    auto stage = FakeNativeStage::desktop(1024, 768);
    int calls = 0;
    DeviceInfo::ref().sniff(stage, [&] { ++calls; });
    stage->frame(2);
    EXPECT_EQ(calls, 0);
    stage->widthPx = 1100; // the window's size at the third frame counts
    stage->frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 1100, 768}));

    // A later resize refreshes the fields once but never calls back again.
    stage->resize(1300, 900);
    // The listener is gone after the first late resize, so this one changes nothing and the size
    // stays 1300 by 900.
    stage->resize(1400, 1000);
    stage->frame(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 1300, 900}));
    EXPECT_EQ(stage->listenerCount(), 0u);
}

TEST(DeviceInfo, DesktopResizedEarlyStillMeasuresAtTheThirdFrame) {
    auto stage = FakeNativeStage::desktop(800, 600);
    int calls = 0;
    DeviceInfo::ref().sniff(stage, [&] { ++calls; });
    // A resize before the measurement neither triggers it nor shortens the count of three frames;
    // the new size is simply what gets measured.
    stage->resize(900, 700);
    EXPECT_EQ(calls, 0);
    stage->frame(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 900, 700}));
}

// Frames and a resize are both needed, in either order. Ten frames alone do nothing, and the
// resize then completes the measurement.
TEST(DeviceInfo, OtherTypesWaitForBothFramesAndResize) {
    auto stage = FakeNativeStage::make("LNX 1,0", "Linux", "StandAlone", 640, 480, 72);
    int calls = 0;
    DeviceInfo::ref().sniff(stage, [&] { ++calls; });
    stage->frame(10);
    EXPECT_EQ(calls, 0);
    stage->resize(700, 500);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DeviceInfo::ref().screenSizePx, (Rect{0, 0, 700, 500}));

    auto resizedFirst = FakeNativeStage::make("LNX 1,0", "Linux", "External", 640, 480, 72);
    DeviceInfo::ref().sniff(resizedFirst, [&] { ++calls; });
    resizedFirst->resize(650, 490);
    // Two frames after the resize are one too few, so calls still holds the 1 from the first
    // stage.
    resizedFirst->frame(2);
    EXPECT_EQ(calls, 1);
    resizedFirst->frame();
    EXPECT_EQ(calls, 2);
}

// 1921 / 2 = 960.5 becomes 961. At 441 ppi the snapped factor 3 divides, not 3.0414: 1925 / 3 =
// 641.7 becomes 642.
TEST(DeviceInfo, StagePointsRoundHalvesUp) {
    DeviceInfo::ref().sniff(FakeNativeStage::phone(1921, 1083, 290), [] {}); // density 2
    EXPECT_EQ(DeviceInfo::ref().screenSizePt, (Rect{0, 0, 961, 542}));
    DeviceInfo::ref().sniff(FakeNativeStage::phone(1925, 1081, 441), [] {}); // density 3
    EXPECT_EQ(DeviceInfo::ref().screenSizePt, (Rect{0, 0, 642, 360}));
}

struct NotchCase {
    int w;
    int h;
    bool notched;
    friend std::ostream& operator<<(std::ostream& o, const NotchCase& c) {
        return o << c.w << "x" << c.h;
    }
};

class DeviceInfoNotch : public testing::TestWithParam<NotchCase> {};

TEST_P(DeviceInfoNotch, KnowsTheTallNotchedRatios) {
    // The test looks at the pixels only: a desktop of that size passes too.
    auto stage = FakeNativeStage::desktop(GetParam().w, GetParam().h);
    DeviceInfo::ref().sniff(stage, [] {});
    // A desktop stage has no measured size before its third frame.
    stage->frame(3);
    EXPECT_EQ(DeviceInfo::ref().isIphoneX(), GetParam().notched);
}

// The long side over the short side counts, so both orientations match. 2436 / 1125 is 2.165 and
// 2000 / 924 is 2.1645, while 2000 / 920 is 2.174 and already too tall. A zero size must give
// false although it has no ratio.
INSTANTIATE_TEST_SUITE_P(Screens, DeviceInfoNotch,
                         testing::Values(NotchCase{2436, 1125, true}, NotchCase{1125, 2436, true},
                                         NotchCase{1792, 828, true}, NotchCase{2688, 1242, true},
                                         NotchCase{1920, 1080, false}, NotchCase{2000, 920, false},
                                         NotchCase{2000, 924, true}, NotchCase{0, 0, false}));

} // namespace
