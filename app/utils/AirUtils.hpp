#pragma once
#include <string>

// The app's version number and id, from the app's descriptor.
class AirUtils {
public:
    AirUtils() = delete;

    static std::string getAppVersion();
    static std::string getAppID();
};
