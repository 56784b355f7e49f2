/*
 * Turns the command line into an Options value, or throws UsageError with a message that names the
 * faulty flag or argument. parseOptions walks the arguments once: plain switches are set in the
 * loop, while flags that take a value are looked up in a table of setters, which check the text
 * and store it. Arguments are handled from left to right, so a repeated value flag keeps its last
 * value.
 */
#include "platform/runtime/Options.hpp"

#include "platform/ads/TestNetworkBehaviour.hpp"

#include <charconv>
#include <functional>
#include <map>

namespace runtime {
namespace {

// The whole text must be used up by the number: for "60s" from_chars stops at the s, short of the
// end, and the flag is refused. Zero and negative values are refused too.
double parseNumber(const std::string& flag, const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        throw UsageError(flag + " needs a positive number, not \"" + text + "\"");
    return value;
}

// Unlike parseNumber this allows 0. A minus sign does not parse into an unsigned type, and a
// number too big for 64 bits sets ec, so both throw instead of wrapping round.
std::uint64_t parseSeed(const std::string& text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError("--seed needs a whole number from 0 on, not \"" + text + "\"");
    return value;
}

// Splits at the first x, so "1024x768" gives 1024 and 768, while "800x600x2" leaves "600x2" as the
// height, which parseNumber refuses. A missing side is an empty text and fails there as well.
void parseSize(const std::string& flag, const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos)
        throw UsageError(flag + " needs WIDTHxHEIGHT, not \"" + text + "\"");
    double dw = parseNumber(flag, text.substr(0, x));
    double dh = parseNumber(flag, text.substr(x + 1));
    if (dw != int(dw) || dh != int(dh) || dw > 16384 || dh > 16384)
        throw UsageError(flag + " needs whole pixel sizes up to 16384, not \"" + text + "\"");
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    w = int(dw);
    h = int(dh);
}

using Setter = std::function<void(Options&, const std::string&)>;

// The table is built on the first call and lives until the program ends, so the returned reference
// and iterators into it stay valid. A flag listed here automatically requires a value; a plain
// switch belongs in the loop of parseOptions instead.
const std::map<std::string, Setter>& valueFlags() {
    static const std::map<std::string, Setter> flags = {
        {"--window",
         [](Options& o, const std::string& v) {
             parseSize("--window", v, o.windowWidth, o.windowHeight);
         }},
        {"--screen",
         [](Options& o, const std::string& v) {
             parseSize("--screen", v, o.screenWidth, o.screenHeight);
         }},
        {"--ppi", [](Options& o, const std::string& v) { o.ppi = parseNumber("--ppi", v); }},
        {"--input", [](Options& o, const std::string& v) { o.inputFile = v; }},
        {"--shots", [](Options& o, const std::string& v) { o.shotsDir = v; }},
        {"--until", [](Options& o, const std::string& v) { o.until = parseNumber("--until", v); }},
        {"--assets", [](Options& o, const std::string& v) { o.assetsDir = v; }},
        {"--data", [](Options& o, const std::string& v) { o.dataDir = v; }},
        {"--scene", [](Options& o, const std::string& v) { o.startScene = v; }},
        {"--seed", [](Options& o, const std::string& v) { o.seed = parseSeed(v); }},
        {"--frame-log", [](Options& o, const std::string& v) { o.frameLog = v; }},
        {"--ads",
         [](Options& o, const std::string& v) {
             // The parse is run only as a check and its result is dropped; the option keeps the
             // text itself. The error is rethrown as UsageError so that a bad behaviour is
             // reported like other bad arguments.
             try {
                 ads::TestNetworkBehaviour::parse(v);
             } catch (const std::invalid_argument& e) {
                 throw UsageError(e.what());
             }
             o.ads = v;
         }},
        {"--device",
         [](Options& o, const std::string& v) {
             if (v != "desktop" && v != "phone" && v != "tablet")
                 throw UsageError("--device takes desktop, phone or tablet, not \"" + v + "\"");
             o.device = v;
         }},
    };
    return flags;
}

} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--draw-shots-only") {
            o.drawShotsOnly = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (auto it = valueFlags().find(a); it != valueFlags().end()) {
            // The next argument is taken as the value whatever it looks like: "--shots --headless"
            // names a folder "--headless" and does not switch headless on. Only a flag at the very
            // end of the line lacks a value.
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            // The increment steps over the value, so the loop does not read it as an option.
            it->second(o, args[++i]);
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    return o;
}

Options parseOptions(int argc, char** argv) {
    // Skips argv[0], the program's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    return parseOptions(args);
}

// Written by hand and not built from the flag table, so a new or changed flag, default or accepted
// value has to be edited here too.
std::string usageText() {
    return "usage: pelmora-hindi [options]\n"
           "  --window WxH        desktop window size in pixels (default 1024x768)\n"
           "  --device TYPE       desktop, phone or tablet (emulated; default desktop)\n"
           "  --screen WxH        emulated screen size in pixels (phone 1920x1080, tablet "
           "1280x800)\n"
           "  --ppi N             emulated screen density (phone 441, tablet 216, desktop 72)\n"
           "  --headless          no window: software drawing at a fixed 60 frames a second\n"
           "  --draw-shots-only   headless: draw only the frames that a shot needs\n"
           "  --input FILE        replay timed touches and keys from FILE; a step\n"
           "                      TIME wait SCENE|alert [SECONDS] holds the rest until it shows\n"
           "  --shots DIR         write the screenshots that the input file asks for into DIR\n"
           "  --until SECONDS     end the run after SECONDS\n"
           "  --assets DIR        the assets folder\n"
           "  --data DIR          the folder of the child's progress and preferences\n"
           "  --scene NAME        after the boot, open the scene class NAME (for example\n"
           "                      Anim, Debug, CursiveMenu, Cursive) in place of the splash\n"
           "  --frame-log FILE    write a line a frame: clock, milliseconds of work, scene\n"
           "  --seed N            draw every random choice from seed N, so that a run with the\n"
           "                      same input replays exactly (headless)\n"
           "  --ads BEHAVIOUR     what the local test ad network does: off, or a comma list of\n"
           "                      consent=required|not-required, consent-update=ok|fail,\n"
           "                      form=ok|fail|none, banner=OUTCOMES,\n"
           "                      interstitial=OUTCOMES|unsupported,\n"
           "                      play-services=ok|fixable|missing, delay=SECONDS; OUTCOMES is\n"
           "                      fill or an error code (3: no fill), several joined by / are\n"
           "                      taken in turn, the last repeating\n"
           "  --help              this text\n";
}

} // namespace runtime
