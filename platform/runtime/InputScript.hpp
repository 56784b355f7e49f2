#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime {

// One line of an input file: `TIME down|move|up|tap X Y`, `TIME key back`, `TIME shot NAME`,
// `TIME activate`, `TIME deactivate`, and `TIME wait SCENE|alert [SECONDS]`, which holds the
// rest of the file until that scene has settled in front (or an alert has come up since the
// step before), for at most SECONDS.
struct InputEvent {
    enum class Kind { Down, Move, Up, Tap, Key, Shot, Activate, Deactivate, Wait };
    static constexpr double DEFAULT_WAIT_LIMIT = 120;
    static constexpr const char* ALERT = "alert";
    double time = 0;
    Kind kind = Kind::Tap;
    double x = 0;
    double y = 0;
    std::string name;                  // key name, shot name, or the scene waited for
    double limit = DEFAULT_WAIT_LIMIT; // a wait's longest hold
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
