#pragma once
#include <string>

namespace display {

// The states of a button, by their names.
struct ButtonState {
    static inline const std::string UP = "up";
    static inline const std::string DOWN = "down";
    static inline const std::string OVER = "over";
    static inline const std::string DISABLED = "disabled";
};

} // namespace display
