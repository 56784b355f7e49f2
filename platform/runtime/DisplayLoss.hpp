#pragma once

namespace runtime {

// Ends the process at once when the X display goes away (a logout, a crashed or killed server).
// Xlib's own handler calls exit(), whose exit handlers would tear the window down over the dead
// connection and spin there for ever. Every store change is committed when it is made, so
// nothing is lost by ending without the teardown.
class DisplayLoss {
public:
    // Takes over Xlib's I/O-error handler when SDL draws through X11; a no-op otherwise.
    static void endProcessOnLoss();
};

} // namespace runtime
