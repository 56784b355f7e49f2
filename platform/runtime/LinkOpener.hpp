#pragma once
#include <set>
#include <string>
#include <vector>

namespace runtime {

// Hands links to the desktop's opener and says on stderr, once per link and cause, when nothing
// could open one. On a Linux desktop the opener is xdg-open, started here and watched to its
// end: SDL_OpenURL leaves it running unwatched, so it reports neither a missing opener nor one
// that found no browser or mail program. Elsewhere SDL_OpenURL opens it and its error is the
// cause.
class LinkOpener {
public:
    void open(const std::string& url);
    // Collects openers that have ended and reports those that failed; nothing to do when none
    // is running.
    void poll();
    bool watching() const { return !running_.empty(); }

private:
    struct Running {
        long pid; // the opener's process
        std::string url;
    };
    void spawn(const std::string& url);
    void ended(const Running& opener, int status);
    void fail(const std::string& url, const std::string& cause);

    std::vector<Running> running_;
    std::set<std::string> told_; // link and cause, each said once
};

} // namespace runtime
