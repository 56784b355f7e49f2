/*
 * Drives the app's runtime in three ways: headless inside the test process, in a window on SDL's
 * dummy driver, and as a separate process judged by its exit status and the files it writes. The
 * in-process tests share the single object behind Runtime::ref() and start by initialising it
 * again. Time and input move on with rt.step(), so a test sets things up, steps, and then looks at
 * what was called, drawn or played. The process tests feed the app a text file of timed input and
 * read its frame log, whose last line says when and why the run ended.
 */
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/RuntimeSdl.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace runtime;

namespace {

// The expected call lists hold only the listeners of the test itself, so the tests count on init
// to begin afresh when several run in one process.
Runtime& headlessRuntime() {
    Options o;
    o.headless = true;
    auto& rt = Runtime::ref();
    rt.init(o);
    return rt;
}

// The arguments go through the shell as written and the app's output is thrown away. The result is
// the exit status, or -1 if the shell did not exit normally.
int runApp(const std::string& args) {
    int rc = std::system((testsupport::appExe() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

TEST(Runtime, ActivationReachesListenersInRegistrationOrder) {
    auto& rt = headlessRuntime();
    std::vector<std::string> calls;
    // Declared ahead of the listener that captures it by reference. Its value is filled in below,
    // before the first dispatch reads it.
    ListenerId second = 0;
    rt.onDeactivate([&] {
        calls.push_back("d1");
        rt.removeListener(second); // removing a later one while dispatching skips only it
    });
    second = rt.onDeactivate([&] { calls.push_back("d2"); });
    rt.onDeactivate([&] { calls.push_back("d3"); });
    rt.onActivate([&] { calls.push_back("a1"); });
    rt.onActivate([&] { calls.push_back("a2"); });
    rt.activate(); // already active: nothing
    rt.deactivate();
    rt.deactivate(); // already inactive: nothing
    rt.activate();
    // Each call was made twice, but only a change of state is passed on, so each remaining
    // listener appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"d1", "d3", "a1", "a2"}));
}

TEST(Runtime, BackKeyTakenByFirstListenerThatWantsIt) {
    auto& rt = headlessRuntime();
    std::vector<int> calls;
    // The comma notes the call and then returns the answer: false lets the key pass to the next
    // listener, true takes it.
    rt.onBackKey([&] { return calls.push_back(1), false; });
    ListenerId taker = rt.onBackKey([&] { return calls.push_back(2), true; });
    rt.onBackKey([&] { return calls.push_back(3), true; });
    rt.backKey();
    // The third is not asked once the second has taken the key; with the second gone it gets its
    // turn.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(rt.quitting());
    rt.removeListener(taker);
    calls.clear();
    rt.backKey();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_FALSE(rt.quitting());
}

TEST(Runtime, UntakenBackKeyRunsTheDefaultAndQuits) {
    auto& rt = headlessRuntime();
    rt.onBackKey([] { return false; });
    rt.backKey();
    EXPECT_TRUE(rt.quitting());
}

TEST(Runtime, ShutdownHooksRunOnceWhileTheRendererIsStillOpen) {
    auto& rt = headlessRuntime();
    std::vector<std::string> calls;
    ListenerId second = 0;
    rt.onShutdown([&] {
        // initialised() is still true inside a hook, so a hook may still use what shutdown is
        // about to close.
        calls.push_back(rt.initialised() ? "first open" : "first closed");
        rt.removeListener(second); // not run yet: it must not run at all
    });
    second = rt.onShutdown([&] { calls.push_back("second"); });
    ListenerId removed = rt.onShutdown([&] { calls.push_back("removed"); });
    rt.onShutdown([&] { calls.push_back("last"); });
    rt.removeListener(removed);
    rt.shutdown();
    // The second call finds nothing left to run; a repeated hook would show up twice in the list.
    rt.shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"first open", "last"}));
}

TEST(Runtime, HeadlessClockStepsSixtyTimesASecondAndRunsTimers) {
    auto& rt = headlessRuntime();
    std::vector<double> fired;
    // If clearing did not work, this would fire in the second step, at 0.033 s, and put -1 in the
    // list.
    ListenerId cancelled = rt.setTimeout(0.02, [&] { fired.push_back(-1); });
    rt.setTimeout(0.05, [&] { fired.push_back(rt.now()); });
    rt.clearTimeout(cancelled);
    double passed = 0;
    rt.onFrame([&](double dt) { passed += dt; });
    // Three steps of 1/60 s make 0.05 s, so the timer falls due in the last of them and reads that
    // time from the clock.
    for (int i = 0; i < 3; ++i)
        rt.step();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 0.05, 1e-9);
    EXPECT_NEAR(passed, 0.05, 1e-9);
}

TEST(Runtime, LinksOtherThanWebAndMailAreRefused) {
    auto& rt = headlessRuntime();
    // Headless, an accepted link is printed to stdout, so the output shows which links got
    // through.
    testing::internal::CaptureStdout();
    rt.openURL("mailto:help@example.com");
    rt.openURL("file:///etc/passwd");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("open-url: mailto:help@example.com"), std::string::npos);
    EXPECT_EQ(out.find("passwd"), std::string::npos);
}

// A window on SDL's dummy video driver, whose frame buffer holds what the window shows.
struct RuntimeWindow : testing::Test {
    std::string shots = testsupport::freshTempDir("window-shots");
    std::vector<TouchInput> touches;

    Runtime& phoneInAWindow() {
        // SDL picks its video driver when video starts, so this must come before init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Options o;
        o.device = "phone";
        o.shotsDir = shots;
        auto& rt = Runtime::ref();
        rt.init(o);
        // A screen of 1920 x 1080 pixels for a stage of 640 x 360 points makes 3 pixels a point;
        // the expected positions in the tests below rest on this.
        rt.setViewport(0, 0, 1920, 1080);
        rt.setStageSize(640, 360);
        // Red, with a blue stage corner of 64 x 36 points that shows which way up it is.
        rt.setDrawer([](bool) {
            clearFrame(1, 0, 0);
            // The renderer takes stage points here, so the corner covers 192 x 108 pixels of the
            // screen.
            SDL_SetRenderDrawColor(sdlRenderer(), 0, 0, 255, 255);
            SDL_Rect corner{0, 0, 64, 36};
            SDL_RenderFillRect(sdlRenderer(), &corner);
            return true;
        });
        rt.setTouchSink([this](const TouchInput& t) { touches.push_back(t); });
        return rt;
    }
    // Only queues the press and the release; they reach the touch sink, as two touches, in the
    // next step(). Coordinates are window pixels.
    static void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }
    static std::uint32_t shownAt(int x, int y) {
        // Asked for on each call, because a resize makes the earlier window surface invalid.
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow());
        std::uint32_t px = 0;
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Rect from{x, y, 1, 1};
        // The blit turns the window's own pixel format into RGB888, and the mask drops the unused
        // top byte, so a colour reads as 0xRRGGBB.
        SDL_BlitSurface(s, &from, one, nullptr);
        px = *static_cast<std::uint32_t*>(one->pixels) & 0xFFFFFF;
        SDL_FreeSurface(one);
        return px;
    }
};

// A link goes to the desktop's opener as one argument. When nothing can open it (no opener, or
// one that finds no browser or mail program) stderr names the link and the cause, once however
// often it is asked for. Fake openers on the PATH stand in for the desktop's.
TEST_F(RuntimeWindow, ALinkThatNothingCanOpenIsToldOnStderrOnceWithTheCause) {
    auto& rt = phoneInAWindow();
    const std::string bin = testsupport::freshTempDir("link-openers");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With only this folder on the PATH, the machine's real opener cannot be found. The fake
    // scripts still work, since /bin/sh is named in full and they use just its built-in commands.
    setenv("PATH", bin.c_str(), 1);
    struct Case {
        std::string opener; // the script's body; empty: no opener at all
        std::string url;
        std::string cause; // empty: opened
    };
    // The same exit status 3 must be put in different words for a web link and a mail link. The
    // last script writes down its first argument alone, so a link split at its blank or expanded
    // by a shell would not match.
    const std::vector<Case> cases = {
        {"", "https://example.org/help", "no program to open links was found"},
        {"exit 3", "https://example.org/share", "no web browser was found to open it"},
        {"exit 3", "mailto:help@example.com", "no mail program was found to open it"},
        {"exit 4", "https://example.org/store", "the program chosen to open it failed"},
        {"kill -9 $$", "https://example.org/gone", "xdg-open was stopped by signal 9"},
        {"printf '%s' \"$1\" > " + bin + "/opened", "https://example.org/a b?c=1&d=$HOME", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Clears away the previous row's script; the first row leaves the folder without any
        // opener.
        std::filesystem::remove(bin + "/xdg-open");
        if (!c.opener.empty()) {
            testsupport::writeText(bin + "/xdg-open", "#!/bin/sh\n" + c.opener + "\n");
            std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        }
        testing::internal::CaptureStderr();
        // Three requests for the same link, to show that the complaint is made once.
        for (int i = 0; i < 3; ++i)
            rt.openURL(c.url);
        // The opener runs beside the app, so the loop steps until no link is being opened, for at
        // most about 5 s (500 rounds of 10 ms).
        for (int i = 0; i < 500 && rt.openingLinks(); ++i) {
            rt.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(rt.openingLinks());
        if (c.cause.empty()) {
            EXPECT_EQ(told.find("nothing could open"), std::string::npos) << told;
            std::ifstream opened(bin + "/opened");
            std::string arg((std::istreambuf_iterator<char>(opened)), {});
            EXPECT_EQ(arg, c.url) << "one argument, untouched";
            continue;
        }
        const std::string line = "link: nothing could open \"" + c.url + "\": " + c.cause;
        // The first match shows that it was said, and a search from just behind it that it was not
        // said again.
        const auto at = told.find(line);
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(told.find(line, at + 1), std::string::npos) << "said once: " << told;
    }
    // The environment belongs to the whole process, so later tests need the old PATH back.
    setenv("PATH", path.c_str(), 1);
}

TEST_F(RuntimeWindow, AnEmulatedPhoneOpensInAWindowThatFitsTheDisplayWithItsScreenKept) {
    auto& rt = phoneInAWindow();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    // Guards the point of the test: on a display as large as the phone the window would not have
    // to shrink.
    ASSERT_LT(usable.w, 1920) << "the dummy display is smaller than the phone";
    EXPECT_LE(rt.windowWidthPx(), usable.w);
    EXPECT_LE(rt.windowHeightPx(), usable.h);
    EXPECT_NEAR(double(rt.windowWidthPx()) / rt.windowHeightPx(), 1920.0 / 1080, 0.01);
    // The window shrinks, but the emulated device goes on reporting its full screen.
    EXPECT_EQ(rt.device().screenWidthPx, 1920);
    EXPECT_EQ(rt.device().screenHeightPx, 1080);
}

TEST_F(RuntimeWindow, AResizedWindowShowsTheWholeStageBetweenBarsAndMapsClicksBack) {
    auto& rt = phoneInAWindow();
    // The scale is 800 / 1920, so 1080 pixels become 450 and the other 50 are split into two bars.
    SDL_SetWindowSize(sdlWindow(), 800, 500); // the stage shows at 800 x 450 from y 25
    rt.step();
    EXPECT_EQ(shownAt(400, 250), 0xFF0000u);
    EXPECT_EQ(shownAt(400, 10), 0x000000u) << "the top bar";
    EXPECT_EQ(shownAt(400, 490), 0x000000u) << "the bottom bar";
    EXPECT_EQ(shownAt(5, 30), 0x0000FFu) << "the stage's top left corner";
    // The blue corner is now 80 x 45 window pixels starting at y 25, so it ends at x 80 and y 70:
    // (75, 65) is inside it and (85, 65) outside.
    EXPECT_EQ(shownAt(75, 65), 0x0000FFu) << "still drawn at 3 pixels a point after the resize";
    EXPECT_EQ(shownAt(85, 65), 0xFF0000u);
    EXPECT_EQ(shownAt(795, 470), 0xFF0000u) << "the stage's bottom right corner";

    click(400, 250);
    click(0, 25);
    click(800, 475);
    click(400, 10);
    rt.step();
    // Four clicks with a press and a release each; the presses sit at the even indexes read below.
    ASSERT_EQ(touches.size(), 8u);
    struct Want {
        double x, y;
    };
    // One window pixel is 0.8 of a point here. The click at y 10 lies 15 pixels above the stage,
    // hence -12: clicks on a bar are still delivered, with a position outside the stage.
    std::vector<Want> want{{320, 180}, {0, 0}, {640, 360}, {320, -12}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(touches[2 * i].phase, TouchPhase::Began);
        EXPECT_NEAR(touches[2 * i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(touches[2 * i].y, want[i].y, 1e-9) << i;
    }

    // At the screen's own size the stage is drawn straight into the window again.
    SDL_SetWindowSize(sdlWindow(), 1920, 1080);
    // Window pixels and screen pixels now agree, so the corner is back to 192 x 108 and (150, 90)
    // lies inside it.
    rt.step();
    EXPECT_EQ(shownAt(150, 90), 0x0000FFu);
    EXPECT_EQ(shownAt(200, 90), 0xFF0000u);
    touches.clear();
    click(960, 540);
    rt.step();
    ASSERT_EQ(touches.size(), 2u);
    // 960 and 540 divided by 3 pixels a point.
    EXPECT_NEAR(touches[0].x, 320, 1e-9);
    EXPECT_NEAR(touches[0].y, 180, 1e-9);
}

TEST_F(RuntimeWindow, AShotInAWindowIsTheStageAtTheScreensOwnSize) {
    auto& rt = phoneInAWindow();
    // A square window, smaller than the screen and of another shape; neither may show in the
    // picture.
    SDL_SetWindowSize(sdlWindow(), 700, 700);
    rt.requestShot("frame");
    // The request is only noted; the file is written during this step.
    rt.step();
    std::string png = shots + "/frame.png";
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1920);
    EXPECT_EQ(shot->h, 1080);
    SDL_FreeSurface(shot);
    EXPECT_EQ(testsupport::rgbInPng(png, 960, 540), 0xFF0000u);
    // The corner ends at 192 x 108, so this point is just inside it and the next one just outside.
    EXPECT_EQ(testsupport::rgbInPng(png, 190, 100), 0x0000FFu) << "64 x 36 points at 3 pixels";
    EXPECT_EQ(testsupport::rgbInPng(png, 195, 110), 0xFF0000u);
}

TEST(SoundSystem, MissingOrUndecodableSoundGivesNoChannel) {
    headlessRuntime();
    std::string dir = testsupport::freshTempDir("sound");
    std::ofstream(dir + "/bad.mp3") << "not a sound";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sound::load(dir + "/missing.mp3"), nullptr);
    EXPECT_EQ(Sound::load(dir + "/bad.mp3"), nullptr);
    testing::internal::GetCapturedStderr();
    // play() takes the null that a failed load gives and answers with null, so callers need not
    // check in between.
    EXPECT_EQ(SoundSystem::ref().play(nullptr, 1), nullptr);
}

TEST(SoundSystem, ChannelReportsPositionAndCompletesOnceOnTheClock) {
    auto& rt = headlessRuntime();
    std::string wav = testsupport::freshTempDir("wav") + "/beep.wav";
    testsupport::writeWav(wav, 100);
    auto sound = Sound::load(wav);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->lengthMs(), 100, 1);
    int completions = 0, stoppedCompletions = 0;
    // The last argument is the starting position in milliseconds: after one step the channel
    // stands at 50 + 16.7.
    auto ch = SoundSystem::ref().play(sound, 0.5, 50);
    ASSERT_TRUE(ch);
    ch->onComplete([&] { ++completions; });
    auto stopped = SoundSystem::ref().play(sound, 1);
    stopped->onComplete([&] { ++stoppedCompletions; });
    rt.step();
    EXPECT_NEAR(ch->positionMs(), 50 + 1000.0 / 60, 1);
    // Stopped early in the sound. The ten steps below would carry it past its end too, so a
    // completion that stop() failed to cancel would be counted.
    stopped->stop();
    // Of the 100 ms, 50 were left at the start, which three steps use up. The others show that
    // completion is not reported again and that the position stays at the end.
    for (int i = 0; i < 10; ++i)
        rt.step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_NEAR(ch->positionMs(), 100, 1);
    EXPECT_EQ(stoppedCompletions, 0);
}

TEST(App, HeadlessRunWritesAShotOfTheStartColour) {
    std::string dir = testsupport::freshTempDir("shots");
    // Each input line is a time in seconds, a command and its arguments. The shot at 0.1 comes
    // before the end at 0.2 and is saved under its own name.
    std::ofstream(dir + "/in.txt") << "0.1 shot first\n";
    ASSERT_EQ(runApp("--headless --until 0.2 --input " + dir + "/in.txt --shots " + dir), 0);
    SDL_Surface* png = IMG_Load((dir + "/first.png").c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    // Whatever format the PNG has, each pixel is now one 32-bit number, so the colour can be
    // compared after dropping the alpha byte.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(rgb->w, 1024);
    EXPECT_EQ(rgb->h, 768);
    Uint32 px = static_cast<Uint32*>(rgb->pixels)[rgb->w * 100 + 100];
    EXPECT_EQ(px & 0xFFFFFF, 0x007A72u);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
}

TEST(App, BadOptionsAndInputExitWithStatusTwo) {
    std::string dir = testsupport::freshTempDir("badinput");
    // A tap takes two coordinates, so this line is malformed and the run must be refused.
    std::ofstream(dir + "/in.txt") << "0.1 tap 10\n";
    EXPECT_EQ(runApp("--frobnicate"), 2);
    EXPECT_EQ(runApp("--window 10"), 2);
    EXPECT_EQ(runApp("--headless --input " + dir + "/in.txt"), 2);
    // Shows that status 2 is not simply what each run without input returns.
    EXPECT_EQ(runApp("--help"), 0);
}

TEST(App, FrameLogNamesEachFrameTheStageAndHowTheRunEnded) {
    std::string dir = testsupport::freshTempDir("frame-log");
    testsupport::writeText(dir + "/in.txt", "0.5 key back\n");
    // One run ends at its time limit, the other at the back key at 0.5 s, well before its limit of
    // 5. The expected reason also names the log file, so the runs do not share one.
    for (auto [extra, reason] :
         {std::pair{std::string("--until 0.2"), std::string("until")},
          std::pair{"--input " + dir + "/in.txt --until 5", std::string("back")}}) {
        std::string log = dir + "/" + reason + ".log";
        ASSERT_EQ(runApp("--headless --draw-shots-only --data " + dir + " --frame-log " + log +
                         " " + extra),
                  0);
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // 0.2 s at sixty frames a second gives 12 frames, so even the shorter run logs more than
        // ten lines.
        ASSERT_GT(lines.size(), 10u) << reason;
        EXPECT_EQ(lines.back().substr(0, 4), "end ");
        EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), reason);
        double clock = 0, ms = -1;
        char label[64] = "";
        // A frame line starts with the clock, a duration in ms and a label. The width 63 leaves
        // room for the closing zero in label.
        EXPECT_EQ(std::sscanf(lines[0].c_str(), "%lf %lf %63s", &clock, &ms, label), 3);
        EXPECT_NEAR(clock, 1.0 / 60, 1e-3);
        EXPECT_GE(ms, 0);
        bool stageLine = std::any_of(lines.begin(), lines.end(), [](auto& l) {
            return l.rfind("stage 1024.000 768.000", 0) == 0;
        });
        EXPECT_TRUE(stageLine) << reason;
    }
}

namespace {

// A file that does not exist yet gives an empty list, which lets a caller poll for a log before
// the app has created it.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// A headless run must stop when it is asked to, as a windowed one does when it is closed.
TEST(App, AHeadlessRunEndsOnSigterm) {
    std::string dir = testsupport::freshTempDir("sigterm");
    std::string log = dir + "/frames.log";
    // The limit of 600 s is far beyond the waits below, so an end that they see was caused by the
    // signal.
    pid_t pid = testsupport::startApp(dir, {"--until", "600", "--frame-log", log});
    ASSERT_GT(pid, 0);
    // Tries up to 600 times, 100 ms apart: about a minute before it gives up.
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    // The signal waits for logged frames, so it meets a run in full swing and not one still
    // starting.
    EXPECT_TRUE(waitFor([&] { return linesOf(log).size() > 30; })) << "the run never got going";
    kill(pid, SIGTERM);
    int status = 0;
    // WNOHANG returns 0 while the child is running. The call that returns the pid also collects
    // the status, so waitpid must not be called again after it.
    bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    // Ends and collects a stubborn child before the ASSERT below leaves the test, so no process
    // stays behind.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "SIGTERM left the run going";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto lines = linesOf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), "closed");
}

namespace {

// "waited LINE NAME HELD" and "end CLOCK REASON" of a frame log.
struct WaitOutcome {
    std::vector<std::pair<std::string, double>> waited; // NAME, HELD
    // Stays -1, and the reason empty, if the log has no end line.
    double endClock = -1;
    std::string endReason;
};

WaitOutcome readWaits(const std::string& log) {
    WaitOutcome out;
    for (auto& line : linesOf(log)) {
        char name[64] = "";
        int n = 0;
        double value = 0;
        // A line counts only if all its fields are read; frame and stage lines match neither
        // pattern and are passed over.
        if (std::sscanf(line.c_str(), "waited %d %63s %lf", &n, name, &value) == 3)
            out.waited.emplace_back(name, value);
        if (std::sscanf(line.c_str(), "end %lf %63s", &value, name) == 2) {
            out.endClock = value;
            out.endReason = name;
        }
    }
    return out;
}

} // namespace

// The language gate comes about six seconds in: a wait for it from 0.1 s holds the rest of the
// input, and the end that --until set, by as long; one met at once holds nothing. The Debug
// scene's first button brings up an alert.
TEST(App, AnInputWaitHoldsTheRestAndTheEndUntilItsSceneOrAlertIsUp) {
    std::string dir = testsupport::freshTempDir("input-wait");
    // Both waits are for the same scene: the first is held until it appears, and the second finds
    // it already there.
    testsupport::writeText(dir + "/gate.txt", "0.1 wait LangGate\n0.1 wait LangGate\n");
    testsupport::writeText(dir + "/alert.txt",
                           "0.1 wait Debug\n0.2 tap 512 240\n0.2 wait alert 30\n");
    struct Case {
        std::string input, extra;
        std::vector<std::string> names;
        // A lower bound in seconds for the first wait, well below what it really takes, so small
        // changes in the opening do not break the test.
        double firstHeldOver;
        bool secondHeld; // a wait met at once holds nothing; an alert comes a frame later
    } cases[] = {{"gate", "", {"LangGate", "LangGate"}, 5, false},
                 {"alert", "--scene Debug", {"Debug", "alert"}, 1, true}};
    for (auto& c : cases) {
        std::string log = dir + "/" + c.input + ".log";
        // Each case has its own data folder, so nothing saved by one run can change what the next
        // one shows.
        ASSERT_EQ(runApp("--headless --draw-shots-only --ads off --data " + dir + "/" + c.input +
                         " --until 1 --input " + dir + "/" + c.input + ".txt --frame-log " + log +
                         " " + c.extra),
                  0);
        auto out = readWaits(log);
        ASSERT_EQ(out.waited.size(), c.names.size()) << c.input;
        double held = 0;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(out.waited[i].first, c.names[i]);
            held += out.waited[i].second;
        }
        EXPECT_GT(out.waited[0].second, c.firstHeldOver) << c.input;
        // The tap and the wait for the alert share the time 0.2, but the alert is not up until a
        // later frame, so that wait must be above zero.
        EXPECT_EQ(out.waited[1].second > 0, c.secondHeld) << c.input;
        EXPECT_EQ(out.endReason, "until");
        // The limit moves by the time held: 5.9 s of waiting would turn --until 1 into an end at
        // 6.9. One and a half frames are allowed for rounding to whole steps.
        EXPECT_NEAR(out.endClock, 1 + held, 1.5 / 60) << c.input;
    }
}
TEST(App, AWaitNeverMetEndsTheRunNamingItsStepAndTheSceneInFront) {
    std::string dir = testsupport::freshTempDir("input-missed");
    // The comment counts as the first line of the file, so the wait is on the second, which is the
    // number that the message must give.
    testsupport::writeText(dir + "/in.txt", "# the splash stays up for five seconds\n"
                                            "0.1 wait Cursive 2.5\n0.2 key back\n");
    std::string log = dir + "/frames.log", err = dir + "/stderr.txt";
    // Not through runApp, which would throw away the stderr that is examined here.
    int rc = std::system((testsupport::appExe() + " --headless --draw-shots-only --until 30 " +
                          "--data " + dir + " --input " + dir + "/in.txt --frame-log " + log +
                          " >/dev/null 2>" + err)
                             .c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    // Status 1 sets a wait that was not met apart from input that cannot be read, which gives 2.
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    auto said = linesOf(err);
    std::string expected = dir + "/in.txt:2: no Cursive after 2.5 s of waiting; in front: Splash";
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [&](auto& l) { return l.find(expected) != std::string::npos; }))
        << "stderr: " << (said.empty() ? "" : said.back());
    auto out = readWaits(log);
    // Only waits that were met are logged as waited.
    EXPECT_TRUE(out.waited.empty());
    // The back key on the next input line must not be played, or the reason would be "back".
    EXPECT_EQ(out.endReason, "missed");
    // The wait starts at 0.1 s and gives up after 2.5, with two frames allowed for rounding.
    EXPECT_NEAR(out.endClock, 2.6, 2.0 / 60);
}
