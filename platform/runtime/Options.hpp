#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime {

// Thrown for unknown or malformed command-line options; the caller prints usageText() and exits 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    int windowWidth = 1024;
    int windowHeight = 768;
    std::string device = "desktop"; // desktop, phone or tablet
    int screenWidth = 0;            // 0: the device's default
    int screenHeight = 0;
    double ppi = 0; // 0: the device's default
    bool headless = false;
    bool drawShotsOnly = false; // headless: draw only the frames a shot needs
    std::string inputFile;
    std::string shotsDir;
    double until = 0; // 0: run until closed
    std::string assetsDir;
    std::string dataDir;
    std::string startScene; // empty: the app's own first scene
    std::string frameLog;   // empty: no frame log
    std::string ads;        // the test ad network's behaviour; empty: its defaults
    // Fixes every random draw, so that a run can be replayed.
    std::optional<std::uint64_t> seed;
    bool help = false;

    bool isMobile() const { return device != "desktop"; }
};

Options parseOptions(const std::vector<std::string>& args);
Options parseOptions(int argc, char** argv);
std::string usageText();

} // namespace runtime
