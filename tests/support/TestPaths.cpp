/*
 * Hands out the build's fixed paths and makes temp folders that vanish at exit. Each new folder is
 * entered in a mutex-guarded list, which an exit handler walks to delete them.
 */
#include "tests/support/TestPaths.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace testsupport {

std::string sourceDir() {
    return PELMORA_SOURCE_DIR;
}
std::string binaryDir() {
    return PELMORA_BINARY_DIR;
}
std::string appExe() {
    return PELMORA_APP_EXE;
}
std::string assetsDir() {
    return binaryDir() + "/assets";
}

namespace {

std::mutex tempMutex;
std::vector<std::string>& tempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

// Test runs make thousands of these folders; left behind they fill the disk.
void removeTempDirs() {
    const char* keep = std::getenv("PELMORA_KEEP_TEMP");
    if (keep && std::string(keep) == "1") return;
    std::lock_guard<std::mutex> lock(tempMutex);
    for (const auto& dir : tempDirs()) {
        // With an error code remove_all reports failure without throwing, so the remaining folders
        // still get their turn.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    tempDirs().clear();
}

} // namespace

void removeAtExit(const std::string& dir) {
    std::lock_guard<std::mutex> lock(tempMutex);
    // The first entry registers the handler. Calling tempDirs() beforehand constructs the list
    // first, so at exit the handler runs before the list is destroyed.
    if (tempDirs().empty()) std::atexit(removeTempDirs);
    tempDirs().push_back(dir);
}

std::string freshTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("pelmora-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids recur, so a kept folder may already bear this name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    removeAtExit(dir.string());
    return dir.string();
}

} // namespace testsupport
