/*
 * Builds Main on a headless Runtime and checks its start-up order, its way to the setup scene and
 * what going to the background stops. Runtime::ref() is one object shared by the tests, so each
 * in-process test initialises it afresh, through headless() or by hand, before it constructs Main,
 * and then drives frames with rt.step(). Start-up is watched through a listener that appends step
 * names to a list, which is compared whole, so a missing, extra or swapped step fails. The last
 * test runs the built program as a child process and reads a pixel of its screenshot.
 */
#include "app/core/Main.hpp"

#include "app/analytics/AnalyticsMan.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/RootCanvas.hpp"
#include "app/core/Scaler.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "content/AssetPool.hpp"
#include "content/Scenes.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/ProbeScene.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <ostream>

namespace {

using namespace testsupport;
using Steps = std::vector<std::string>;

// A headless run of `device` whose assets hold the stub atlas in the variants in use.
runtime::Runtime& headless(const std::string& device) {
    runtime::Options o;
    o.headless = true;
    o.device = device;
    o.assetsDir = freshTempDir("main-assets");
    o.dataDir = freshTempDir("main-data");
    for (const char* v : {"1", "2"})
        writeAtlas(o.assetsDir + "/textureatlases", std::string("stub~") + v + "x", {"white"});
    auto& rt = runtime::Runtime::ref();
    // Must come before Main is constructed: on a phone the whole start-up runs inside that
    // constructor.
    rt.init(o);
    return rt;
}

// Records each step, and what start-up has set up by the time the managers are taken.
Main::StepListener recorder(Steps& steps) {
    // Holds the caller's list by reference, so the list is declared before Main in each test and
    // outlives it.
    return [&steps](const std::string& step) {
        steps.push_back(step);
        // Two extra entries follow "Navi", for example "engine 1024" and "stageW 1024". They show
        // that the engine and Scaler already have their sizes at that moment.
        if (step == "Navi") {
            auto* engine = display::Engine::current();
            steps.push_back(engine ? "engine " + std::to_string(int(engine->stage()->stageWidth()))
                                   : "no engine");
            steps.push_back("stageW " + std::to_string(int(Scaler::stageW)));
        }
    };
}

// The steps after "sniff", which is left out because the desktop reports it frames before the
// rest. The "engine" and "stageW" entries with a number come from recorder(), not from Main.
const Steps startUp(const std::string& stageW) {
    return {"viewport",    "engine",    "stageSize",    "scaler",           "DeviceInfo",
            "Scaler",      "AssetPool", "Navi",         "engine " + stageW, "stageW " + stageW,
            "AudioMan",    "AppMan",    "AnalyticsMan", "activateListener", "transitions",
            "engineStart", "keepAwake"};
}

Steps joined(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Main, DesktopStartsOnItsThirdFrameInTheFixedOrder) {
    auto& rt = headless("desktop");
    Steps steps;
    Main app(std::make_shared<RuntimeNativeStage>(), recorder(steps));
    rt.step();
    rt.step();
    // Two frames bring nothing but the first step; the third brings all the others at once.
    EXPECT_EQ(steps, Steps{"sniff"});
    EXPECT_EQ(app.engine(), nullptr);
    rt.step();
    EXPECT_EQ(steps, joined({"sniff"}, startUp("1024")));
    ASSERT_TRUE(app.engine());
    EXPECT_TRUE(app.engine()->isStarted());
    EXPECT_EQ(RootCanvas::ref(), nullptr); // made with the engine's first frame
    rt.step();
    EXPECT_EQ(steps.back(), "rootCanvas");
    EXPECT_TRUE(RootCanvas::ref());
}

TEST(Main, PhoneStartsAtOnceAndListensForTheBackground) {
    headless("phone");
    Steps steps;
    Main app(std::make_shared<RuntimeNativeStage>(), recorder(steps));
    // No frame has been stepped yet. "nativeActivation" comes last and is absent from the
    // desktop's list.
    EXPECT_EQ(steps, joined(joined({"sniff"}, startUp("640")), {"nativeActivation"}));
    EXPECT_EQ(app.viewport(), (Rect{0, 0, 1920, 1080}));
    // 1920x1080 pixels over a 640x360 stage make 3 pixels to a stage unit on both axes.
    EXPECT_EQ(app.engine()->stage()->stageHeight(), 360);
    EXPECT_EQ(app.audioManRetain, &AudioMan::ref());
    EXPECT_EQ(app.naviRetain, &Navi::ref());
    EXPECT_EQ(app.analyticsManRetain, &AnalyticsMan::ref());
}

class MainStubLoad : public testing::TestWithParam<const char*> {};

TEST_P(MainStubLoad, RootCanvasLoadsTheStubAtlasThenNaviOpensSetup) {
    auto& rt = headless(GetParam());
    testsupport::CallLog log;
    Scenes::SCENE_SETUP.registerFactory([&log](const ConfigData&) {
        return std::make_shared<testsupport::ProbeScene>(Scenes::SCENE_SETUP, 0x007A72, true, log);
    });
    Main app(std::make_shared<RuntimeNativeStage>());
    // Holds on the desktop too, where start-up has not yet reached its "Navi" step.
    EXPECT_TRUE(Navi::ref().locked());
    // Stops as soon as the scene is current; the cap of 90 frames turns a stuck start into a
    // failure instead of a hang.
    for (int i = 0; i < 90 && !Navi::ref().currentSceneIsClass(Scenes::SCENE_SETUP); ++i)
        rt.step();
    EXPECT_TRUE(Navi::ref().currentSceneIsClass(Scenes::SCENE_SETUP));
    auto canvas = RootCanvas::ref();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(Navi::ref().rootCanvas(), canvas);
    EXPECT_EQ(canvas->stage(), app.engine()->stage().get());
    auto white = canvas->assets()->getTexture("white");
    ASSERT_TRUE(white);
    // The scale tells which stub variant was loaded, and it has to match the factor Scaler picked
    // for the device.
    EXPECT_EQ(white->scale(), Scaler::ref().graphicsClassForKey("").assetManagerScaleFactor);
}

INSTANTIATE_TEST_SUITE_P(Devices, MainStubLoad, testing::Values("desktop", "phone"));

TEST(Main, ThePacksStubAtlasGivesTheWhiteTexture) {
    if (!std::filesystem::exists(assetsDir() + "/textureatlases"))
        GTEST_SKIP() << "no asset pack in " << assetsDir();
    // Set by hand because headless() would point assetsDir at its own stub atlas instead of the
    // pack.
    runtime::Options o;
    o.headless = true;
    o.device = "tablet";
    o.assetsDir = assetsDir();
    o.dataDir = freshTempDir("main-data");
    auto& rt = runtime::Runtime::ref();
    rt.init(o);
    Main app(std::make_shared<RuntimeNativeStage>());
    for (int i = 0; i < 30 && !Navi::ref().rootCanvas(); ++i)
        rt.step();
    ASSERT_TRUE(Navi::ref().rootCanvas());
    EXPECT_TRUE(RootCanvas::ref()->assets()->getTexture("white"));
    EXPECT_TRUE(RootCanvas::ref()->assets()->errors().empty());
}

struct SuspendCase {
    const char* device;
    bool musicOn;
    // The expected outcome: true where the background stops both the engine and the music.
    bool stopsInBackground;
    friend std::ostream& operator<<(std::ostream& o, const SuspendCase& c) {
        return o << c.device << (c.musicOn ? " music on" : " music off");
    }
};

class MainSuspend : public testing::TestWithParam<SuspendCase> {};

TEST_P(MainSuspend, BackgroundStopsEngineAndMusicOnPhonesOnly) {
    const SuspendCase& c = GetParam();
    auto& rt = headless(c.device);
    Main app(std::make_shared<RuntimeNativeStage>());
    // Enough frames to take the desktop past its start on the third.
    for (int i = 0; i < 10; ++i)
        rt.step();
    std::string track = freshTempDir("track") + "/track.wav";
    writeWav(track, 1000);
    AssetPool::ref().addSound("track", runtime::Sound::load(track));
    auto& audio = AudioMan::ref();
    audio.setBgEnabled(c.musicOn);
    audio.playBgLoop("track");
    int fired = 0;
    // Shows whether time passes in the background: the 30 frames below outlast the 0.2 on a
    // desktop, while on a stopped engine the call stays pending.
    display::Juggler::main().delayedCall([&] { ++fired; }, 0.2);
    rt.deactivate();
    for (int i = 0; i < 30; ++i)
        rt.step();
    EXPECT_EQ(app.engine()->isStarted(), !c.stopsInBackground);
    EXPECT_EQ(fired, c.stopsInBackground ? 0 : 1);
    // True only for the desktop case: the phone's music is stopped and the tablet's was never on.
    EXPECT_EQ(audio.bgChannel() != nullptr, c.musicOn && !c.stopsInBackground);
    double positionBefore = audio.bgChannel() ? audio.bgChannel()->positionMs() : 0;
    rt.activate();
    EXPECT_TRUE(app.engine()->isStarted());
    ASSERT_EQ(audio.bgChannel() != nullptr, c.musicOn);
    if (c.musicOn) {
        // A stopped track starts again from 0; one that played on keeps its position, as no frame
        // runs between the two readings.
        EXPECT_NEAR(audio.bgChannel()->positionMs(), c.stopsInBackground ? 0 : positionBefore, 1);
    }
    for (int i = 0; i < 15; ++i)
        rt.step();
    EXPECT_EQ(fired, 1); // pending delays go on after the return
}

INSTANTIATE_TEST_SUITE_P(Devices, MainSuspend,
                         testing::Values(SuspendCase{"phone", true, true},
                                         SuspendCase{"tablet", false, true},
                                         SuspendCase{"desktop", true, false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // streamed form with its space won't do; this gives "phoneMusicOn".
                             return std::string(info.param.device) +
                                    (info.param.musicOn ? "MusicOn" : "MusicOff");
                         });

TEST(Main, AppRunsHeadlessOnAPhoneThroughBackgroundAndBack) {
    std::string dir = freshTempDir("app-phone");
    // Background at 0.2, return at 0.4, picture at 0.5, all before the run ends at 0.6. The shot's
    // name becomes back.png.
    writeText(dir + "/in.txt", "0.2 deactivate\n0.4 activate\n0.5 shot back\n");
    std::string cmd = appExe() + " --headless --device phone --until 0.6 --assets " + assetsDir() +
                      " --data " + dir + " --input " + dir + "/in.txt --shots " + dir +
                      " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    // The exit code means something only if the program ended by itself, not by a signal.
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0);
    SDL_Surface* png = IMG_Load((dir + "/back.png").c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    // Fixes the layout at 32 bits a pixel, whatever the PNG decoded to, so the buffer can be read
    // as Uint32.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(rgb->w, 1920);
    // Row 500, column 900: index 1920 * 500 + 900 = 960900. The mask below drops the alpha byte.
    Uint32 px = static_cast<Uint32*>(rgb->pixels)[rgb->w * 500 + 900];
    EXPECT_EQ(px & 0xFFFFFF, 0x007A72u);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
}

} // namespace
