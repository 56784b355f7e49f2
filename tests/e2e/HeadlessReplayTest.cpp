// A headless run replays exactly: the same input and seed give the same frame log, frame for
// frame, however busy the machine is while the scenes load their files.
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// First launch on the desktop: past the splash and the language gate (English) to home, into
// the centred activity's menu and back, into the next activity's menu, its second page and the
// page's first module: seven scenes load their atlases and sounds.
const char* ROAD = "2.0 tap 512 300\n"
                   "4.0 tap 320 432\n"
                   "7.0 tap 512 300\n"
                   "10.0 key back\n"
                   "12.0 tap 932 300\n"
                   "13.0 tap 512 300\n"
                   "16.0 tap 991 383\n"
                   "19.0 tap 170 384\n";

// Spinning threads on one core that this thread, and the app it starts, are pinned to: the app
// gets a fraction of that core while it loads.
class BusyCore {
public:
    explicit BusyCore(int hogs) {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof(one), &one);
        for (int i = 0; i < hogs; ++i)
            hogs_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCore() {
        stop_ = true;
        for (auto& t : hogs_)
            t.join();
        sched_setaffinity(0, sizeof(saved_), &saved_);
    }

private:
    cpu_set_t saved_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> hogs_;
};

bool isNumber(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// The log without each frame's work in milliseconds, the one column that may differ.
std::vector<std::string> replayedLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string clock, work, rest;
        words >> clock;
        if (isNumber(clock) && words >> work) {
            std::getline(words, rest);
            line = clock + rest;
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> play(const std::string& tag) {
    std::string dir = testsupport::freshTempDir("e2e-replay-" + tag);
    testsupport::writeText(dir + "/road.txt", ROAD);
    EXPECT_EQ(
        testsupport::runApp(dir, {"--seed", "3", "--until", "24", "--draw-shots-only", "--input",
                                  dir + "/road.txt", "--frame-log", dir + "/frames.log"}),
        0);
    return replayedLines(dir + "/frames.log");
}

TEST(HeadlessReplay, ABusyMachineLoadsOnTheSameFramesAsAQuietOne) {
    auto quiet = play("quiet");
    std::vector<std::string> busy;
    {
        BusyCore core(3);
        busy = play("busy");
    }
    ASSERT_FALSE(quiet.empty());
    EXPECT_NE(std::find(quiet.begin(), quiet.end(), "23.0000 Cursive"), quiet.end())
        << "the road reaches the module";
    for (size_t i = 0; i < std::min(quiet.size(), busy.size()); ++i)
        ASSERT_EQ(quiet[i], busy[i]) << "line " << i + 1;
    EXPECT_EQ(quiet.size(), busy.size());
}

} // namespace
