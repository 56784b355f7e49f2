#pragma once
#include <string>

namespace analytics {

// The app's name, id and version, attached to every hit.
struct AppInfo {
    std::string name;
    std::string id;
    std::string version;

    // As the build's app descriptor gives them (the version is its label).
    static AppInfo fromDescriptor();
};

} // namespace analytics
