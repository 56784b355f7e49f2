// The real app, headless, on a first launch: boot, splash, language gate, a tap on Hindi that
// is stored at once; a second launch on that store goes past the gate to the home screen.
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using runtime::StoreValue;
using testsupport::runApp;

// Matched as exact RGB values in the screenshots, so a changed shade in the art has to be changed
// here too.
constexpr std::uint32_t GATE_FACE = 0x50B2DD;
constexpr std::uint32_t CHOSEN_FACE = 0x25648C;
constexpr std::uint32_t HOME_BG = 0x43C492;

// The centre of a layout record's art in stage points: the desktop window shows the art board
// at one point per art point.
std::pair<double, double> centreOf(const std::string& textureName) {
    std::ifstream in(testsupport::assetsDir() + "/data/textures.json");
    auto r = nlohmann::json::parse(in).at(textureName);
    double w = r.at("width"), h = r.at("height");
    // x and y place the registration point, which lies regPercX and regPercY of the way across the
    // art. Taking that share off gives the left or top edge, and half the size leads to the
    // centre: x 500, width 200 and share 0 give 600, while share 0.5 gives 500.
    return {double(r.at("x")) - double(r.at("regPercX")) * w + w / 2,
            double(r.at("y")) - double(r.at("regPercY")) * h + h / 2};
}

class FirstLaunch : public testing::Test {
protected:
    void SetUp() override {
        // One folder serves both launches of a test, which is how the second finds the first one's
        // store.
        dataDir = testsupport::freshTempDir("e2e-first-launch");
        shots = testsupport::binaryDir() + "/shots/e2e";
        std::filesystem::create_directories(shots);
    }
    std::string script(const std::string& name, const std::string& text) {
        std::string path = dataDir + "/" + name + ".txt";
        testsupport::writeText(path, text);
        return path;
    }
    StoreValue storedLang() const {
        // Opened only after runApp has returned and closed on leaving, so it reads what the app
        // left on disk and is not open during the next launch.
        runtime::KeyValueStore db(dataDir + "/store.db");
        return db.get("lang-6", "prefLangKey");
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    std::string dataDir, shots;
};

TEST_F(FirstLaunch, TheGateStoresHindiAndTheNextLaunchGoesPastIt) {
    // Taken from the layout data, so the tap follows the button if the art is moved.
    auto [x, y] = centreOf("lg-action-1-fg-btn-ui");
    std::string first = script("first", "3.0 shot first-splash\n"
                                        "8.0 shot first-gate\n"
                                        "8.5 tap " +
                                            std::to_string(x) + " " + std::to_string(y) +
                                            "\n9.0 shot first-chosen\n");
    ASSERT_EQ(
        runApp(dataDir, {"--input", first, "--shots", shots, "--until", "11", "--draw-shots-only"}),
        0);
    EXPECT_EQ(storedLang(), StoreValue(std::string("hin")));
    EXPECT_GT(testsupport::countRgbInPng(shot("first-gate"), GATE_FACE), 1000) << "both buttons up";
    EXPECT_GT(testsupport::countRgbInPng(shot("first-chosen"), CHOSEN_FACE), 500)
        << "the Hindi button chosen";
    // The splash has none of the gate's colour, so the count above does come from the gate.
    EXPECT_EQ(testsupport::countRgbInPng(shot("first-splash"), GATE_FACE), 0);

    // The same moment at which the first launch showed the gate, so its absence here means it was
    // skipped and not merely late.
    std::string second = script("second", "8.0 shot second-after-splash\n");
    ASSERT_EQ(runApp(dataDir,
                     {"--input", second, "--shots", shots, "--until", "8.5", "--draw-shots-only"}),
              0);
    EXPECT_EQ(testsupport::countRgbInPng(shot("second-after-splash"), GATE_FACE), 0) << "no gate";
    // About a quarter of the 786,432 pixels in a 1024 x 768 window.
    EXPECT_GT(testsupport::countRgbInPng(shot("second-after-splash"), HOME_BG), 200000)
        << "the home screen";
    EXPECT_EQ(storedLang(), StoreValue(std::string("hin")));
}

} // namespace
