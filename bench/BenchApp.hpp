#pragma once
// The whole app headless for a benchmark, on a data folder of its own: the assets are
// PELMORA_BENCH_ASSETS, else the build's own pack. A benchmark links only what it names, so a
// benchmark registers the scenes it opens (the boot scene registers here) before start().
#include "app/core/Main.hpp"
#include "app/core/Navi.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/RuntimeNativeStage.hpp"
#include "content/Scenes.hpp"
#include "content/scenes/Setup.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RuntimeEngine.hpp"
#include "platform/runtime/Runtime.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

struct BenchApp {
    static std::string assetsDir() {
        if (const char* given = std::getenv("PELMORA_BENCH_ASSETS")) return given;
        return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "assets")
            .string();
    }

    // The data folder is emptied here; a benchmark may lay a store in it before start().
    explicit BenchApp(const std::string& name)
        : data(std::filesystem::temp_directory_path() /
               ("pelmora-" + name + "-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(data);
    }

    // Starts the app with `options` besides the headless run, the assets and the data folder.
    void start(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"--headless", "--assets", assetsDir(), "--data",
                                         data.string()};
        args.insert(args.end(), options.begin(), options.end());
        runtime::Runtime::ref().init(runtime::parseOptions(args));
        Scenes::SCENE_SETUP.registerScene<Setup>();
        main = std::make_unique<Main>(std::make_shared<RuntimeNativeStage>());
    }

    void step() { runtime::Runtime::ref().step(); }
    // Steps until `done`, for at most `maxSteps` frames; raises "the app did not reach WHAT".
    template <class Done> void runUntil(Done done, int maxSteps, const std::string& what) {
        for (int i = 0; i < maxSteps && !done(); ++i)
            step();
        if (!done()) throw std::runtime_error("the app did not reach " + what);
    }
    // Until the scene `name` is in front and the navigator idle.
    void runUntilIdleOn(const std::string& name, int maxSteps = 6000) {
        runUntil(
            [&] {
                const auto* cur = Navi::ref().current();
                return cur && cur->scene->sceneClass().name() == name && !Navi::ref().locked();
            },
            maxSteps, name);
    }
    // The scene in front as T, or null.
    template <class T> static T* current() {
        const auto* cur = Navi::ref().current();
        return cur ? dynamic_cast<T*>(cur->scene.get()) : nullptr;
    }
    display::Engine& engine() { return main->engine()->engine(); }

    std::filesystem::path data;
    std::unique_ptr<Main> main;
};
