/*
 * Starts the app executable with a fixed set of headless options and, in runApp(), waits for it
 * and turns its end into one number.
 */
#include "tests/support/AppProcess.hpp"

#include "tests/support/TestPaths.hpp"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

pid_t startApp(const std::string& dataDir, const std::vector<std::string>& extra) {
    // Adverts off unless `extra` asks for them (a later --ads wins).
    std::vector<std::string> args = {appExe(),   "--headless", "--data", dataDir,
                                     "--assets", assetsDir(),  "--ads",  "off"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // alive until the spawn.
    for (auto& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the list by this null.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int runApp(const std::string& dataDir, const std::vector<std::string>& extra) {
    pid_t pid = startApp(dataDir, extra);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
