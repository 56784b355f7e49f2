#pragma once
#include <string>

namespace testsupport {
std::string sourceDir();
std::string binaryDir();
std::string appExe();
std::string assetsDir(); // the generated stand-in pack of this build
// A fresh, empty folder under the system's temp folder, unique to this process. It is removed
// when the process ends (PELMORA_KEEP_TEMP=1 keeps it, to look at after a failure).
std::string freshTempDir(const std::string& tag);
// Removes `dir` and all it holds when the process ends, as for freshTempDir's folders.
void removeAtExit(const std::string& dir);
} // namespace testsupport
