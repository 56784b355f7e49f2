#include "platform/runtime/DisplayLoss.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstring>
#include <unistd.h>

namespace runtime {
namespace {

// Only write and _exit: Xlib calls this in the middle of a failed request, and exit handlers
// would reach for the dead connection again.
int endProcess(Display*) {
    static const char message[] = "pelmora-hindi: the display went away; ending\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    ::_exit(1);
}

} // namespace

void DisplayLoss::endProcessOnLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(endProcess);
}

} // namespace runtime
