/*
 * Starts the desktop's link opener as a child process and turns its exit status into a message on
 * standard error, or calls SDL_OpenURL where that opener is not used. On the watched path, open()
 * only starts the child and records it in running_. The outcome is known when a later poll() finds
 * the child ended and passes its status to ended(), so poll() must be called repeatedly. Failures
 * on both paths meet in fail(), which drops repeats.
 */
#include "platform/runtime/LinkOpener.hpp"

#include <SDL.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iostream>

#if defined(__linux__) && !defined(__ANDROID__)
#define PELMORA_WATCHED_OPENER 1
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace runtime {
namespace {

#ifdef PELMORA_WATCHED_OPENER
constexpr const char* OPENER = "xdg-open";
// xdg-open's status when it finds no program for the link.
constexpr int NO_PROGRAM = 3;
constexpr int ACTION_FAILED = 4;

std::string whatIsMissing(const std::string& url) {
    return url.rfind("mailto:", 0) == 0 ? "no mail program" : "no web browser";
}
#endif

} // namespace

void LinkOpener::open(const std::string& url) {
#ifdef PELMORA_WATCHED_OPENER
    spawn(url);
#else
    if (SDL_OpenURL(url.c_str()) != 0) fail(url, SDL_GetError());
#endif
}

#ifdef PELMORA_WATCHED_OPENER

// The link is one argument of the opener, never passed through a shell.
void LinkOpener::spawn(const std::string& url) {
    std::string program = OPENER;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so the result is compared
    // directly and errno is not read.
    int error = posix_spawnp(&pid, OPENER, nullptr, nullptr, argv, environ);
    if (error == ENOENT)
        fail(url, "no program to open links was found (xdg-open is not installed)");
    else if (error != 0)
        fail(url, std::string("xdg-open could not start: ") + std::strerror(error));
    else
        running_.push_back({pid, url});
}

void LinkOpener::poll() {
    for (size_t i = 0; i < running_.size();) {
        int status = 0;
        pid_t got = waitpid(pid_t(running_[i].pid), &status, WNOHANG);
        // Zero means the child is still running, and an interrupted call tells nothing, so both
        // keep the entry for the next poll.
        if (got == 0 || (got < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // Moved out before the erase destroys the slot; i stays put because the next entry slides
        // into it.
        Running opener = std::move(running_[i]);
        running_.erase(running_.begin() + std::ptrdiff_t(i));
        // Below zero something else has collected it, and nothing is known of its end.
        if (got > 0) ended(opener, status);
    }
}

void LinkOpener::ended(const Running& opener, int status) {
    if (WIFSIGNALED(status)) {
        fail(opener.url, "xdg-open was stopped by signal " + std::to_string(WTERMSIG(status)));
        return;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    std::string how = " (xdg-open ended with status " + std::to_string(code) + ")";
    if (code == NO_PROGRAM)
        fail(opener.url, whatIsMissing(opener.url) + " was found to open it" + how);
    else if (code == ACTION_FAILED)
        fail(opener.url, "the program chosen to open it failed" + how);
    else if (code != 0)
        fail(opener.url, "xdg-open could not open it" + how);
}

#else

// Without the watched opener running_ stays empty, so these have nothing to do.
void LinkOpener::spawn(const std::string&) {}
void LinkOpener::poll() {}
void LinkOpener::ended(const Running&, int) {}

#endif

void LinkOpener::fail(const std::string& url, const std::string& cause) {
    // A child tapping the same button again must not fill the terminal.
    if (!told_.insert(url + '\n' + cause).second) return;
    std::cerr << "link: nothing could open \"" << url << "\": " << cause << std::endl;
}

} // namespace runtime
