// Process start to first frame: the app headless next to a bare SDL program (the floor).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

void runProcess(benchmark::State& state, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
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

} // namespace

BENCHMARK(BM_AppFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorBareSdlFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
