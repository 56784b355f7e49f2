#include "tests/support/TestPaths.hpp"

#include <atomic>
#include <filesystem>
#include <unistd.h>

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

std::string freshTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("pelmora-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace testsupport
