// What a screen view costs the frame that sends it: building and queueing the hit, while the
// worker sends the earlier ones (to a loopback port that refuses them, so none is ever held).
#include "platform/analytics/Hit.hpp"
#include "platform/analytics/Tracker.hpp"
#include "platform/runtime/KeyValueStore.hpp"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

// A loopback port that nothing listens on.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed sin_port asks bind for a free port, and getsockname writes the chosen one back
    // into addr. The socket never listens, and its number is still in addr after the close.
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

void BM_SendScreenView(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "pelmora-analytics-bench";
    // An emptied folder means that no run starts with a store left by the one before.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runtime::KeyValueStore db((dir / "store.db").string());
    analytics::TrackerConfig config;
    config.forcePost = true;
    config.collectUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/collect";
    // 1,048,576 places, far above the 2,000 views sent, so the queue limit stays out of the
    // measurement.
    config.maxQueued = 1u << 20;
    analytics::Tracker tracker("UA-1234-5", config, &db);
    tracker.setAppInfo(analytics::AppInfo::fromDescriptor());
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tracker.sendScreenView("CursiveMenu"));
        // The sample ends before pumpAnswers and the vector's growth, so the two percentiles leave
        // both out, while the benchmark's own time includes them.
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
        tracker.pumpAnswers();
    }
    std::sort(us.begin(), us.end());
    // The samples must be sorted first: with 2,000 of them the median is us[1000] and the 99th
    // percentile us[1980].
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_EncodeHit(benchmark::State& state) {
    for (auto _ : state) {
        // A new hit for each pass, so the time covers the six add calls as well as encode().
        analytics::Hit hit;
        hit.add("v", "1")
            .add("tid", "UA-1234-5")
            .add("cid", "6f1c2a4e-0b9d-4c3e-9a7f-1d2e3f4a5b6c");
        hit.add("t", "screenview").add("an", "Pelmora Hindi").add("cd", "Home & Away");
        benchmark::DoNotOptimize(hit.encode());
    }
}

} // namespace

BENCHMARK(BM_SendScreenView)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_EncodeHit)->Unit(benchmark::kMicrosecond);
