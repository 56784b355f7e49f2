#pragma once
#include <fstream>
#include <string>

namespace runtime {

// One line a frame, for measuring a run from outside: "CLOCK WORK_MS LABEL", where WORK_MS is
// what the frame cost the main thread and LABEL what the app says it shows. The last line is
// "end CLOCK REASON" (until, back or closed), so a runner can tell how and when the run ended;
// "stage W H" lines give the stage size in points whenever it is set. Each frame's line is
// flushed as it is written, so a pipe can be read while the run goes on.
// "X Y W H" to a tenth of a point, as the log places buttons.
std::string boxText(double x, double y, double width, double height);

class FrameLog {
public:
    // An empty path logs nothing. A file that cannot be written is reported once on stderr.
    void open(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    void frame(double clock, double workMs, const std::string& label);
    void stage(double widthPts, double heightPts);
    // A line as it stands, such as the app's "scale F U", "button X Y W H NAME" or "alert TEXT".
    void note(const std::string& line);
    void end(double clock, const std::string& reason);

private:
    std::ofstream out_;
};

} // namespace runtime
