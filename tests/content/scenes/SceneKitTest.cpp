/*
 * Runs the app against a copy of the assets whose atlas files lack the background patterns, starts
 * it straight in each scene that needs one, and expects the failed texture lookup to surface as a
 * std::runtime_error from the run loop. The message must name the scene's atlas. That name comes
 * from a function held by the test case and called in the handler, while the app is still alive to
 * answer through AppMan. A separate table pins which config values SceneKit::textField accepts as
 * text.
 */
#include "content/scenes/SceneKit.hpp"

#include "app/core/Navi.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::AppRun;

// The pack's assets with every atlas stripped of its background patterns.
std::string assetsWithoutPatterns() {
    namespace fs = std::filesystem;
    const fs::path pack = testsupport::assetsDir();
    const fs::path assets = fs::path(testsupport::freshTempDir("scenes-no-pattern")) / "assets";
    // This has to be a real directory: through a link to the pack's own one, the files written
    // below would land in the pack.
    fs::create_directories(assets / "textureatlases");
    for (const auto& entry : fs::directory_iterator(pack))
        if (entry.path().filename() != "textureatlases")
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(pack / "textureatlases")) {
        const std::string name = entry.path().filename().string();
        const fs::path to = assets / "textureatlases" / name;
        if (!name.ends_with(".xml")) {
            fs::create_symlink(entry.path(), to);
            continue;
        }
        std::ifstream in(entry.path());
        std::ofstream out(to);
        // Filtering goes by whole lines, so anything sharing a line with a pattern entry is
        // dropped with it.
        for (std::string line; std::getline(in, line);)
            if (line.find("common-bg-pattern-") == std::string::npos) out << line << "\n";
    }
    return assets.string();
}

std::string moduleAtlas(const std::string& modKey) {
    return AppMan::ref().moduleForKey(modKey)->activity()->psdPrefix + "-" + modKey;
}

// Each scene that lays a random pattern, started straight into it (its first-scene default).
struct PatternCase {
    const char* scene;
    // Called rather than stored as text, because the cases are built before a test body has
    // started the app. As a plain function pointer it takes only lambdas without captures.
    std::string (*atlas)();
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.scene;
}

class WithoutABackgroundPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WithoutABackgroundPattern, TheSceneRaisesTheTextureLookupsErrorNamingItsAtlas) {
    const auto& c = GetParam();
    AppRun app("", {"--scene", c.scene, "--assets", assetsWithoutPatterns()});
    try {
        // The condition never holds, so the wait ends either by the exception or at its limit, and
        // the latter reaches the failure below.
        app.runUntil([] { return false; }, 20);
        ADD_FAILURE() << c.scene << " built without a pattern";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Texture not found \"common-bg-pattern-\" in " + c.atlas());
    }
}

INSTANTIATE_TEST_SUITE_P(
    ActivityScenesAndMenu, WithoutABackgroundPattern,
    ::testing::Values(PatternCase{"Cursive", [] { return moduleAtlas("c02"); }},
                      PatternCase{"Cloze", [] { return moduleAtlas("z10"); }},
                      PatternCase{"Combo", [] { return moduleAtlas("m00"); }},
                      PatternCase{"CursiveMenu",
                                  [] {
                                      // The menu's atlas carries a number instead of a module key:
                                      // an offset of 2 gives a name ending in "-menu-2".
                                      const auto act = AppMan::ref().activityForKey(
                                          AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS);
                                      return act->psdPrefix + "-menu-" +
                                             std::to_string(act->menuPsdIndexOffest);
                                  }}),
    [](const auto& info) { return std::string(info.param.scene); });

// A number is not converted to text, and an array that merely contains the key's name does not
// count as having the field.
TEST(SceneKitConfig, ATextFieldIsATextOfAnObjectOrNone) {
    const std::pair<ConfigData, std::optional<std::string>> cases[] = {
        {ConfigData{{"modKey", "c05"}}, "c05"},
        {ConfigData{{"modKey", 5}}, std::nullopt},
        {ConfigData{{"other", "c05"}}, std::nullopt},
        {ConfigData(nullptr), std::nullopt},
        {ConfigData::array({"modKey"}), std::nullopt}};
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(SceneKit::textField(data, "modKey"), expected) << data.dump();
}

} // namespace
