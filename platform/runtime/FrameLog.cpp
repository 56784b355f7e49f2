/*
 * Writes a run's log as text lines to a stream that open() sets up; while that stream is closed,
 * the writing methods return without effect.
 */
#include "platform/runtime/FrameLog.hpp"

#include <cstdio>
#include <iostream>

namespace runtime {

std::string boxText(double x, double y, double width, double height) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", x, y, width, height);
    return text;
}

void FrameLog::open(const std::string& path) {
    if (path.empty()) return;
    // Truncation drops the log of an earlier run at the same path.
    out_.open(path, std::ios::trunc);
    if (!out_) std::cerr << "warning: cannot write the frame log " << path << "\n";
}

void FrameLog::frame(double clock, double workMs, const std::string& label) {
    if (!out_.is_open()) return;
    char line[64];
    // Clock 1.5, work 2.25 and an empty label give "1.5000 2.250 -"; the dash keeps the third
    // field present.
    std::snprintf(line, sizeof line, "%.4f %.3f ", clock, workMs);
    // Flushed, so that a watcher can follow the run while it goes.
    out_ << line << (label.empty() ? "-" : label) << std::endl;
}

void FrameLog::stage(double widthPts, double heightPts) {
    if (!out_.is_open()) return;
    char line[64];
    std::snprintf(line, sizeof line, "stage %.3f %.3f\n", widthPts, heightPts);
    // Not flushed here, so the line may wait in the buffer until a later flushed one.
    out_ << line;
}

void FrameLog::note(const std::string& line) {
    if (out_.is_open()) out_ << line << std::endl;
}

void FrameLog::end(double clock, const std::string& reason) {
    if (!out_.is_open()) return;
    char line[64];
    std::snprintf(line, sizeof line, "end %.4f ", clock);
    out_ << line << reason << std::endl;
}

} // namespace runtime
