/*
 * Parses the command line, runs the app and turns the outcome into an exit code: 2 for bad
 * arguments or a bad input script, 1 for other standard exceptions, otherwise whatever the run
 * loop returns.
 */
#include "app/core/Main.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "platform/runtime/InputScript.hpp"
#include "platform/runtime/Runtime.hpp"

#include <exception>
#include <iostream>
#include <memory>

namespace {

int runApp(const runtime::Options& options) {
    auto& rt = runtime::Runtime::ref();
    rt.init(options);
    // The managers live until the process ends; the runtime closes after them.
    Main app(std::make_shared<RuntimeNativeStage>());
    return rt.run();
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
    // Handlers are tried in order, so the script error must stay ahead of the general one to keep
    // its own exit code.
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
