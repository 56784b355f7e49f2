// The real app started straight into the module menu: the boot opens the consonants' first
// page whatever the progress, and a swipe turns to the next page, which has its way back.
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/MenuPack.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace {

using testsupport::runApp;

constexpr std::uint32_t ARROW_FACE = 0x3D9BFF;

std::uint32_t pixelAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 0xFFFFFFFF;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch);
    std::uint32_t rgb = row[x] & 0xFFFFFF;
    SDL_FreeSurface(s);
    return rgb;
}

class StraightIntoMenu : public testing::Test {
protected:
    void SetUp() override {
        dataDir = testsupport::freshTempDir("e2e-menu");
        shots = testsupport::binaryDir() + "/shots/e2e-menu";
        std::filesystem::create_directories(shots);
    }
    std::string script(const std::string& name, const std::string& text) {
        std::string path = dataDir + "/" + name + ".txt";
        testsupport::writeText(path, text);
        return path;
    }
    int run(const std::string& input, double until) {
        return runApp(dataDir, {"--assets", testsupport::MenuPack::assetsDir(), "--scene",
                                "CursiveMenu", "--input", input, "--shots", shots, "--until",
                                std::to_string(until), "--draw-shots-only"});
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    std::string dataDir, shots;
};

} // namespace

TEST_F(StraightIntoMenu, OpensTheConsonantsFirstPageAndASwipeTurnsIt) {
    {
        // The start ignores progress: the first incomplete consonant lies on the second page.
        runtime::KeyValueStore db(dataDir + "/store.db");
        for (const char* store : {"mod-22-c10", "mod-22-c11", "mod-22-c12"})
            db.set(store, "complete", true);
    }
    // Desktop window: one stage point an art point, corner buttons 33 points in.
    auto input = script("swipe", "3.0 shot first\n"
                                 "3.5 down 800 600\n3.6 move 600 600\n3.7 up 400 600\n"
                                 "4.0 shot mid-turn\n"
                                 "6.0 shot second\n");
    ASSERT_EQ(run(input, 6.5), 0);
    // The previous-page arrow's face: absent on the first page, there on the second.
    EXPECT_NE(pixelAt(shot("first"), 19, 384), ARROW_FACE);
    EXPECT_EQ(pixelAt(shot("first"), 1024 - 19, 384), ARROW_FACE);
    EXPECT_EQ(pixelAt(shot("second"), 19, 384), ARROW_FACE);
    EXPECT_EQ(pixelAt(shot("second"), 1024 - 19, 384), ARROW_FACE);
    // The back button stays in place through the turn.
    EXPECT_EQ(pixelAt(shot("mid-turn"), 19, 33), ARROW_FACE);
}
