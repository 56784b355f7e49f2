#pragma once
#include <string>

namespace testsupport {
std::string sourceDir();
std::string binaryDir();
std::string appExe();
std::string assetsDir(); // the generated stand-in pack of this build
// A fresh, empty folder under the system's temp folder, unique to this process.
std::string freshTempDir(const std::string& tag);
} // namespace testsupport
