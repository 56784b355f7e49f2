/*
 * Names the device types as strings; DeviceInfo copies them into its TYPE_ constants and picks one
 * by comparing system and player texts.
 */
#pragma once
#include <string>

// The device types that DeviceInfo tells apart.
class DeviceType {
public:
    DeviceType() = delete;

    static inline const std::string UNKOWN = "unknown";
    static inline const std::string MOBILE = "mobile";
    static inline const std::string DESKTOP = "desktop";
    static inline const std::string IDE = "ide";
    static inline const std::string BROWSER = "browser";
    static inline const std::string STANDALONE = "standalone";
};
