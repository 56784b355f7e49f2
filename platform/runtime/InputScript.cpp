/*
 * Turns the text of an input file into a list of events sorted by time. Each line is cut into
 * words, and a line with any words left becomes one event or an exception that carries the file
 * name and line number, so one bad line rejects the whole text.
 */
#include "platform/runtime/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace runtime {
namespace {

bool toNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must fill the whole word: "12.5" passes, while "12px" stops early and fails.
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> words(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

using Kind = InputEvent::Kind;

const std::map<std::string, Kind>& pointerVerbs() {
    static const std::map<std::string, Kind> v = {
        {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}, {"tap", Kind::Tap}};
    return v;
}

bool readWait(const std::vector<std::string>& w, InputEvent& e) {
    // The time and the verb count as words too: "5 wait menu 30" has four and sets the limit to
    // 30, while three words leave the default limit.
    if (w.size() == 4 && (!toNumber(w[3], e.limit) || e.limit <= 0)) return false;
    e.kind = Kind::Wait;
    e.name = w.size() > 2 ? w[2] : "";
    return w.size() == 3 || w.size() == 4;
}

InputEvent parseLine(const std::vector<std::string>& w, const std::string& file, int line) {
    // Only builds the exception; each caller throws it.
    auto fail = [&](const std::string& why) { return InputScriptError(file, line, why); };
    InputEvent e;
    e.line = line;
    if (w.size() < 2) throw fail("expected TIME and an event");
    if (!toNumber(w[0], e.time) || e.time < 0) throw fail("bad time \"" + w[0] + "\"");
    const std::string& verb = w[1];
    if (auto it = pointerVerbs().find(verb); it != pointerVerbs().end()) {
        if (w.size() != 4 || !toNumber(w[2], e.x) || !toNumber(w[3], e.y))
            throw fail(verb + " needs X and Y");
        e.kind = it->second;
    } else if (verb == "key") {
        if (w.size() != 3 || w[2] != "back") throw fail("key takes only \"back\"");
        e.kind = Kind::Key;
        e.name = w[2];
    } else if (verb == "shot") {
        // The size is tested first, so w[2] exists, and a word is never empty, so its first
        // character does too. Names such as "a/b" or "..", which could lead to another folder, are
        // refused.
        if (w.size() != 3 || w[2].find_first_of("/\\") != std::string::npos || w[2][0] == '.')
            throw fail("shot needs one plain NAME");
        e.kind = Kind::Shot;
        e.name = w[2];
    } else if (verb == "wait") {
        if (!readWait(w, e)) throw fail("wait needs a SCENE (or alert) and at most SECONDS");
    } else if ((verb == "activate" || verb == "deactivate") && w.size() == 2) {
        e.kind = verb == "activate" ? Kind::Activate : Kind::Deactivate;
    } else {
        throw fail("unknown event \"" + verb + "\"");
    }
    return e;
}

} // namespace

std::vector<InputEvent> InputScript::parse(const std::string& text, const std::string& file) {
    std::vector<InputEvent> events;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count as well, so the numbers in errors match the file.
        ++n;
        auto w = words(line);
        if (!w.empty()) events.push_back(parseLine(w, file, n));
    }
    // Lines may stand in any order, but those with equal times keep theirs: a "down" and an "up"
    // both at 2 stay in that sequence.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return events;
}

std::vector<InputEvent> InputScript::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw InputScriptError(path, 0, "cannot read the input file");
    std::stringstream buf;
    buf << in.rdbuf();
    return parse(buf.str(), path);
}

} // namespace runtime
