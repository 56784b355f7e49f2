/*
 * Runs the Runtime singleton in headless mode inside the test process, and also starts the real
 * program as a child to check its exit status, pictures and frame log. In the process, listeners
 * are registered, an event is raised and the recorded calls are compared. The clock moves when
 * step is called, and timers, frame listeners and sound channels follow it. Tests that use the
 * singleton go through headlessRuntime first, which calls init on it again.
 */
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace runtime;

namespace {

Runtime& headlessRuntime() {
    Options o;
    o.headless = true;
    auto& rt = Runtime::ref();
    rt.init(o);
    return rt;
}

// The arguments go through the shell, so they split at spaces. The result is the exit status, or
// -1 when the command did not end by a normal exit.
int runApp(const std::string& args) {
    int rc = std::system((testsupport::appExe() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

TEST(Runtime, ActivationReachesListenersInRegistrationOrder) {
    auto& rt = headlessRuntime();
    std::vector<std::string> calls;
    // Captured by reference, because the id is known only after the first listener has been
    // registered.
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
    EXPECT_EQ(calls, (std::vector<std::string>{"d1", "d3", "a1", "a2"}));
}

TEST(Runtime, BackKeyTakenByFirstListenerThatWantsIt) {
    auto& rt = headlessRuntime();
    std::vector<int> calls;
    // The comma records the call and then returns the answer: false passes the key on, true takes
    // it and ends the search.
    rt.onBackKey([&] { return calls.push_back(1), false; });
    ListenerId taker = rt.onBackKey([&] { return calls.push_back(2), true; });
    rt.onBackKey([&] { return calls.push_back(3), true; });
    rt.backKey();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(rt.quitting());
    // With the taker gone the key goes on to the third listener, giving 1, 3, and the default
    // still does not run.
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
        // Recording the state inside the hook shows the order: hooks first, closing afterwards.
        calls.push_back(rt.initialised() ? "first open" : "first closed");
        rt.removeListener(second); // not run yet: it must not run at all
    });
    second = rt.onShutdown([&] { calls.push_back("second"); });
    ListenerId removed = rt.onShutdown([&] { calls.push_back("removed"); });
    rt.onShutdown([&] { calls.push_back("last"); });
    rt.removeListener(removed);
    rt.shutdown();
    // The second call finds the hooks already run and must add nothing to calls.
    rt.shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"first open", "last"}));
}

TEST(Runtime, HeadlessClockStepsSixtyTimesASecondAndRunsTimers) {
    auto& rt = headlessRuntime();
    std::vector<double> fired;
    // This would fire on the second step, at 0.033 s, so three steps are enough to expose a failed
    // cancel.
    ListenerId cancelled = rt.setTimeout(0.02, [&] { fired.push_back(-1); });
    rt.setTimeout(0.05, [&] { fired.push_back(rt.now()); });
    rt.clearTimeout(cancelled);
    double passed = 0;
    rt.onFrame([&](double dt) { passed += dt; });
    for (int i = 0; i < 3; ++i)
        rt.step();
    ASSERT_EQ(fired.size(), 1u);
    // Three steps of 1/60 s make 0.05 s, just when the timer is due; the tolerance allows for
    // rounding in the sum.
    EXPECT_NEAR(fired[0], 0.05, 1e-9);
    EXPECT_NEAR(passed, 0.05, 1e-9);
}

TEST(Runtime, LinksOtherThanWebAndMailAreRefused) {
    auto& rt = headlessRuntime();
    testing::internal::CaptureStdout();
    rt.openURL("mailto:help@example.com");
    rt.openURL("file:///etc/passwd");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("open-url: mailto:help@example.com"), std::string::npos);
    // The refused link must not be printed in any form, so looking for one word of it is enough.
    EXPECT_EQ(out.find("passwd"), std::string::npos);
}

TEST(SoundSystem, MissingOrUndecodableSoundGivesNoChannel) {
    headlessRuntime();
    std::string dir = testsupport::freshTempDir("sound");
    std::ofstream(dir + "/bad.mp3") << "not a sound";
    // Captured to keep the loading messages out of the test output; the text itself is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sound::load(dir + "/missing.mp3"), nullptr);
    EXPECT_EQ(Sound::load(dir + "/bad.mp3"), nullptr);
    testing::internal::GetCapturedStderr();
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
    // Starts 50 ms into a sound of 100 ms, so one step brings it to 66.7 ms and the third reaches
    // the end.
    auto ch = SoundSystem::ref().play(sound, 0.5, 50);
    ASSERT_TRUE(ch);
    ch->onComplete([&] { ++completions; });
    auto stopped = SoundSystem::ref().play(sound, 1);
    stopped->onComplete([&] { ++stoppedCompletions; });
    rt.step();
    EXPECT_NEAR(ch->positionMs(), 50 + 1000.0 / 60, 1);
    // Stopped at about 17 ms. The ten steps that follow would carry it past its end, so a count of
    // 0 shows that a stopped channel does not report completion.
    stopped->stop();
    for (int i = 0; i < 10; ++i)
        rt.step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_NEAR(ch->positionMs(), 100, 1);
    EXPECT_EQ(stoppedCompletions, 0);
}

TEST(App, HeadlessRunWritesAShotOfTheStartColour) {
    std::string dir = testsupport::freshTempDir("shots");
    std::ofstream(dir + "/in.txt") << "0.1 shot first\n";
    // The run has to last beyond 0.1 s, when the script asks for the shot.
    ASSERT_EQ(runApp("--headless --until 0.2 --input " + dir + "/in.txt --shots " + dir), 0);
    SDL_Surface* png = IMG_Load((dir + "/first.png").c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    // A fixed 32-bit format makes a pixel readable as one number whatever the PNG holds; the mask
    // below then drops alpha.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(rgb->w, 1024);
    EXPECT_EQ(rgb->h, 768);
    // Pixel (100, 100), at index 1024 * 100 + 100. This counts on rows without padding, which
    // 4-byte pixels give.
    Uint32 px = static_cast<Uint32*>(rgb->pixels)[rgb->w * 100 + 100];
    EXPECT_EQ(px & 0xFFFFFF, 0x007A72u);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
}

TEST(App, BadOptionsAndInputExitWithStatusTwo) {
    std::string dir = testsupport::freshTempDir("badinput");
    std::ofstream(dir + "/in.txt") << "0.1 tap 10\n";
    EXPECT_EQ(runApp("--frobnicate"), 2);
    EXPECT_EQ(runApp("--window 10"), 2);
    // The tap has no y, so the script fails to parse and ends with the same status as a bad
    // option.
    EXPECT_EQ(runApp("--headless --input " + dir + "/in.txt"), 2);
    EXPECT_EQ(runApp("--help"), 0);
}

TEST(App, FrameLogNamesEachFrameTheStageAndHowTheRunEnded) {
    std::string dir = testsupport::freshTempDir("frame-log");
    testsupport::writeText(dir + "/in.txt", "0.5 key back\n");
    // One run ends at its time limit, the other by the back key at 0.5 s, well before its limit of
    // 5 s. The reason also names the log file, so the runs do not share one.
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
        // Even 0.2 s at 60 steps a second gives about 12 frames.
        ASSERT_GT(lines.size(), 10u) << reason;
        EXPECT_EQ(lines.back().substr(0, 4), "end ");
        EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), reason);
        double clock = 0, ms = -1;
        char label[64] = "";
        // The width of 63 leaves room for the closing zero in label.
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

// A file that does not exist yet gives an empty list, which lets a caller poll for it.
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
    // The limit is set high so that the run is still going when the signal comes; ending at the
    // limit would log "until" instead.
    pid_t pid = testsupport::startApp(dir, {"--until", "600", "--frame-log", log});
    ASSERT_GT(pid, 0);
    // Polls every 100 ms for about 60 s, so a slow start passes and a hang still ends in a
    // failure.
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return linesOf(log).size() > 30; })) << "the run never got going";
    kill(pid, SIGTERM);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs, so the poll does not block. The call
    // that returns pid also fills status and reaps the child.
    bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    // A child that outlives the signal is killed and reaped here, before the assertion below can
    // leave the test.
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
