#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The real app as a child process, headless on this build's pack with `dataDir` as its data
// folder, plus `extra` options. startApp answers the process id (-1 when it could not start).
pid_t startApp(const std::string& dataDir, const std::vector<std::string>& extra);
// Runs it to its end and answers its exit status (-1 when it did not exit normally).
int runApp(const std::string& dataDir, const std::vector<std::string>& extra);

} // namespace testsupport
