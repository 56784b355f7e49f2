#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime {

// One line of a headless input file: `TIME down|move|up|tap X Y`, `TIME key back`,
// `TIME shot NAME`, `TIME activate`, `TIME deactivate`.
struct InputEvent {
    enum class Kind { Down, Move, Up, Tap, Key, Shot, Activate, Deactivate };
    double time = 0;
    Kind kind = Kind::Tap;
    double x = 0;
    double y = 0;
    std::string name; // key name or shot name
    int line = 0;
};

struct InputScriptError : std::runtime_error {
    InputScriptError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what), line(line) {}
    int line;
};

class InputScript {
public:
    // Events in time order (stable for equal times). Throws InputScriptError.
    static std::vector<InputEvent> parse(const std::string& text,
                                         const std::string& file = "input");
    static std::vector<InputEvent> load(const std::string& path);
};

} // namespace runtime
