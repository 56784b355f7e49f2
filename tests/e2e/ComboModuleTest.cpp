// The real app, headless, through a combination module: from the module's menu page into the
// module, three slings with their equations, the song by the clock (effects off) and back on
// the menu page with the module complete, its letter in the finished colour.
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using runtime::StoreValue;

constexpr std::uint32_t JOINED_FILL = 0xFF4F8B; // the joined letters' own colour
constexpr std::uint32_t DONE_TINT = 0xF94B79;   // a finished combination letter
constexpr std::uint32_t LYRIC_WHITE = 0xFFFFFF;

} // namespace

TEST(ComboModule, FromTheMenuThroughThreeSlingsAndTheSongBackToTheMenu) {
    const std::string dir = testsupport::freshTempDir("e2e-combo");
    const std::string shots = testsupport::binaryDir() + "/shots/e2e-combo";
    std::filesystem::create_directories(shots);
    {
        runtime::KeyValueStore db(dir + "/store.db");
        db.set("audio-1", "sfxEnabled", false);
        db.set("lang-6", "prefLangKey", std::string("eng"));
    }
    // Started in the module (its first-scene default, m00), back to its menu page, and in
    // again by its column; each sling is a tap, well after the sling has opened. The first
    // combination earns a badge: the award plays before the menu comes back.
    const std::string input = dir + "/input.txt";
    testsupport::writeText(input, "2.0 tap 33 33\n"
                                  "3.5 shot menu-before\n"
                                  "4.0 tap 171 600\n"
                                  "11.0 tap 341 384\n"
                                  "19.0 shot eq-1\n"
                                  "27.0 tap 341 384\n"
                                  "35.0 shot eq-2\n"
                                  "43.0 tap 341 384\n"
                                  "51.0 shot eq-3\n"
                                  "62.0 shot song\n"
                                  "106.0 shot menu-after\n");
    ASSERT_EQ(testsupport::runApp(dir, {"--scene", "Combo", "--input", input, "--shots", shots,
                                        "--until", "107", "--draw-shots-only"}),
              0);
    runtime::KeyValueStore db(dir + "/store.db");
    EXPECT_EQ(db.get("mod-22-m00", "complete"), StoreValue(true));
    EXPECT_EQ(db.get("audio-1", "sfxEnabled"), StoreValue(false));
    const auto shot = [&](const std::string& name) { return shots + "/" + name + ".png"; };
    EXPECT_EQ(testsupport::countRgbInPng(shot("menu-before"), DONE_TINT), 0);
    for (const char* eq : {"eq-1", "eq-2", "eq-3"})
        EXPECT_GT(testsupport::countRgbInPng(shot(eq), JOINED_FILL), 1000)
            << eq << ": the joined letter";
    EXPECT_GT(testsupport::countRgbInPng(shot("song"), LYRIC_WHITE), 5000) << "the lyric lines";
    EXPECT_GT(testsupport::countRgbInPng(shot("menu-after"), DONE_TINT), 1000)
        << "the finished letter";
}
