#pragma once
#include <string>

// Developer warnings: silent in builds for children, an error only when the switch asks for it.
class Warning {
public:
    Warning() = delete;

    static constexpr bool THROW_ERROR_FOR_RELEASE_BUILD = false;

    static void issue(const std::string& message = "", int id = 0);
    // "WARNING: <message> " and, when id is not 0, "(<id>)".
    static std::string errorText(const std::string& message, int id);
};
