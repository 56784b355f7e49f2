#include "platform/runtime/InputScript.hpp"
#include "platform/runtime/Runtime.hpp"

#include <exception>
#include <iostream>

namespace {

constexpr double START_COLOUR_R = 0x00 / 255.0, START_COLOUR_G = 0x7A / 255.0,
                 START_COLOUR_B = 0x72 / 255.0;

int runApp(const runtime::Options& options) {
    auto& rt = runtime::Runtime::ref();
    rt.init(options);
    rt.setKeepAwake(true);
    rt.setDrawer(
        [](bool) { return runtime::clearFrame(START_COLOUR_R, START_COLOUR_G, START_COLOUR_B); });
    int status = rt.run();
    rt.shutdown();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    runtime::Options options;
    try {
        options = runtime::parseOptions(argc, argv);
    } catch (const runtime::UsageError& e) {
        std::cerr << "pelmora-hindi: " << e.what() << "\n" << runtime::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << runtime::usageText();
        return 0;
    }
    try {
        return runApp(options);
    } catch (const runtime::InputScriptError& e) {
        std::cerr << "pelmora-hindi: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "pelmora-hindi: " << e.what() << "\n";
        return 1;
    }
}
