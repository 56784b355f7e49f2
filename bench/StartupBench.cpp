// Process start to first frame, and start to the first interactive home screen on a
// returning launch, each next to a bare SDL program (the floor).
//
// A returning launch runs on a store that holds the interface language, so the app goes
// boot -> splash -> home. The home screen is interactive in the first frame whose frame-log
// label is "Home": the navigator is unlocked and the scene has had its arrival, so it takes
// touches. The benchmark reads the app's frame log through a pipe and stops the clock at that
// line (the app is then killed; its teardown is not counted). Both runs are headless at 60
// simulated frames a second, drawn as fast as the CPU allows, with adverts as configured by
// default (the interstitial comes after the arrival). "Tapped" taps the splash away the first
// frame it takes input; "Waited" lets its 4.4 s of simulated time run out.
//
// The floor loads the very files the app opened on the way (listed from a run under strace:
// the pictures, layout records, data, texts, skeletons, sounds and fonts), opens the same
// headless frame buffer and sound output, presents as many frames as the app took, and
// reports through the same pipe.
#include "platform/runtime/KeyValueStore.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t spawn(std::vector<std::string> args, int reportFd = -1) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its report to fd 3, the write end of the pipe.
    if (reportFd >= 0) posix_spawn_file_actions_adddup2(&actions, reportFd, 3);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void runProcess(benchmark::State& state, std::vector<std::string> args) {
    for (auto _ : state) {
        pid_t pid = spawn(args);
        if (pid < 0) {
            state.SkipWithError("cannot start the process");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("process failed");
    }
}

void BM_AppFirstFrameHeadless(benchmark::State& state) {
    runProcess(state, {PELMORA_APP_EXE, "--headless", "--until", "0.0166", "--data",
                       "/tmp/pelmora-bench-data"});
}

void BM_FloorBareSdlFirstFrame(benchmark::State& state) {
    runProcess(state, {PELMORA_FLOOR_EXE});
}

// --- start to the home screen --------------------------------------------------------------

const std::string REPORT = "/dev/fd/3";

std::string assetsDir() {
    return fs::canonical(fs::path(PELMORA_APP_EXE).parent_path() / "assets").string();
}

// How a child's run went: the seconds from its start to the line that ends the wait, the
// frame lines before it (that one included), their work in milliseconds, and that frame's clock.
struct Arrival {
    bool reached = false;
    double seconds = 0;
    int frames = 0;
    double workMs = 0;
    std::string clock;
};

// Starts the child with its report on a pipe and reads it until `done(first word, label)`
// says a line is the one; the child is then killed.
template <class Done> Arrival watch(const std::vector<std::string>& args, Done done) {
    int fds[2];
    Arrival a;
    if (pipe(fds) != 0) return a;
    const auto start = Clock::now();
    const pid_t pid = spawn(args, fds[1]);
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    while (pid > 0 && std::fgets(line, sizeof line, in)) {
        std::istringstream words(line);
        std::string clock, work, label;
        words >> clock >> work >> label;
        if (clock == "stage" || clock == "end") continue;
        ++a.frames;
        a.workMs += std::atof(work.c_str());
        if (!done(clock, label)) continue;
        a.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        a.reached = true;
        a.clock = clock;
        break;
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::fclose(in);
    return a;
}

// A returning child's store and the taps of the two launches, made once a process.
struct Launch {
    fs::path dir =
        fs::temp_directory_path() / ("pelmora-startup-bench-" + std::to_string(getpid()));
    fs::path store = dir / "returning.db", data = dir / "data", taps = dir / "taps.txt";
    fs::path list = dir / "files.txt";
    Launch() {
        fs::remove_all(dir);
        fs::create_directories(data);
        runtime::KeyValueStore(store.string()).set("lang-6", "prefLangKey", std::string("hin"));
        // A tap every other frame: the first one after the splash takes input moves it on.
        std::ofstream out(taps);
        for (int i = 0; i < 240; i += 2)
            out << i / 60.0 << " tap 512 700\n";
    }
    ~Launch() { fs::remove_all(dir); }
    void freshStore() const {
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy_file(store, data / "store.db");
    }
    std::vector<std::string> args(bool tapped) const {
        std::vector<std::string> a = {PELMORA_APP_EXE, "--headless",  "--assets",    assetsDir(),
                                      "--data",        data.string(), "--frame-log", REPORT};
        if (tapped) a.insert(a.end(), {"--input", taps.string()});
        return a;
    }
    Arrival toHome(bool tapped) const {
        freshStore();
        return watch(args(tapped),
                     [](const std::string&, const std::string& label) { return label == "Home"; });
    }
    std::vector<std::string> filesOpenedUntil(const std::string& clock, bool tapped) const;
};

const Launch& launch() {
    static Launch made;
    return made;
}

bool fontFile(const std::string& path) {
    for (const char* ext : {".ttf", ".otf", ".ttc"})
        if (fs::path(path).extension() == ext) return true;
    return false;
}

// The files that the app opens from the assets folder, and the fonts it opens anywhere, on
// the way to the home screen, in the order of the first opening.
std::vector<std::string> Launch::filesOpenedUntil(const std::string& clock, bool tapped) const {
    freshStore();
    const fs::path trace = dir / "opens.txt";
    std::vector<std::string> a = {"/usr/bin/strace",   "-f", "-qq",         "-e",
                                  "trace=openat,open", "-o", trace.string()};
    for (auto& arg : args(tapped))
        a.push_back(arg == REPORT ? "/dev/null" : arg);
    a.insert(a.end(), {"--until", clock});
    pid_t pid = spawn(a);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return {};
    static const std::regex opened(R"re(open(at)?\((AT_FDCWD, )?"([^"]+)", ([^)]*)\) = [0-9]+)re");
    const std::string assets = assetsDir() + "/";
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::ifstream in(trace);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_search(line, m, opened) ||
            m[4].str().find("O_DIRECTORY") != std::string::npos)
            continue;
        const std::string path = m[3];
        if ((path.rfind(assets, 0) == 0 || fontFile(path)) && fs::is_regular_file(path) &&
            seen.insert(path).second)
            files.push_back(path);
    }
    return files;
}

void appToHome(benchmark::State& state, bool tapped) {
    const Launch& l = launch();
    Arrival a;
    for (auto _ : state) {
        a = l.toHome(tapped);
        if (!a.reached) {
            state.SkipWithError("the app did not reach the home screen");
            return;
        }
        state.SetIterationTime(a.seconds);
    }
    state.counters["frames"] = a.frames;
    // The main thread's work in the frames; the rest is the process start and the app's setup.
    state.counters["frameWorkMs"] = a.workMs;
}

void BM_AppReturningLaunchToHomeTapped(benchmark::State& state) {
    appToHome(state, true);
}
void BM_AppReturningLaunchToHomeWaited(benchmark::State& state) {
    appToHome(state, false);
}

void floorToHome(benchmark::State& state, bool tapped) {
    const Launch& l = launch();
    if (!fs::exists("/usr/bin/strace")) {
        state.SkipWithError("strace is needed to list the files the app opens");
        return;
    }
    const Arrival app = l.toHome(tapped);
    const auto files = l.filesOpenedUntil(app.clock, tapped);
    if (!app.reached || files.empty()) {
        state.SkipWithError("cannot list the files of the app's start");
        return;
    }
    {
        std::ofstream out(l.list);
        for (const auto& f : files)
            out << f << "\n";
    }
    const std::vector<std::string> args = {PELMORA_FLOOR_LOAD_EXE, l.list.string(),
                                           std::to_string(app.frames), REPORT};
    for (auto _ : state) {
        const Arrival a = watch(
            args, [](const std::string& word, const std::string&) { return word == "ready"; });
        if (!a.reached) {
            state.SkipWithError("the floor program failed");
            return;
        }
        state.SetIterationTime(a.seconds);
    }
    state.counters["files"] = double(files.size());
    state.counters["frames"] = app.frames;
}

void BM_FloorReturningLaunchToHomeTapped(benchmark::State& state) {
    floorToHome(state, true);
}
void BM_FloorReturningLaunchToHomeWaited(benchmark::State& state) {
    floorToHome(state, false);
}

} // namespace

BENCHMARK(BM_AppFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorBareSdlFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AppReturningLaunchToHomeTapped)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FloorReturningLaunchToHomeTapped)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_AppReturningLaunchToHomeWaited)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_FloorReturningLaunchToHomeWaited)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
