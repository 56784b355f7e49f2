#pragma once
#include <string>

namespace runtime {

// The device as the runtime reports it; emulated from the options on a desktop.
struct DeviceFacts {
    std::string versionString; // "AND 1,0,0,0" on Android, "LNX 1,0,0,0" on Linux desktops
    std::string osName;        // "Linux", "Android Linux", ...
    std::string playerType;    // "Desktop" or "StandAlone"
    double ppi = 72;
    int screenWidthPx = 1024; // full-screen size on phones and tablets, window size on desktops
    int screenHeightPx = 768;
    bool mobile = false;
};

struct Options;
DeviceFacts deviceFactsFor(const Options& options);

} // namespace runtime
