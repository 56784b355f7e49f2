#pragma once
#include <string>

namespace runtime {

// Where the app is installed, and the assets folder that ships with it.
class InstallFolder {
public:
    InstallFolder() = delete;

    // The folder of the app's executable.
    static std::string path();
    // The --assets folder when one was given, else "assets" in the install folder.
    static std::string assets();
};

} // namespace runtime
