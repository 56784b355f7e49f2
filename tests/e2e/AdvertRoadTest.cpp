// The real app, headless, on a first launch with the test ad network asking for consent: the
// form over the splash is answered, the language gate, home, a module menu page with its
// banner, three trips into a module and back with the back key, the interstitial that the
// third counted page load brings, closed, and the menu page again.
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

namespace {

using testsupport::rgbInPng;

// On the desktop window one stage point is one art point and one pixel.
constexpr std::uint32_t CONSENT_BTN = 0x596067; // the plain button colour of both answers
constexpr std::uint32_t INTERSTITIAL_SHEET = 0x1B1E2B;
constexpr std::uint32_t NETWORK_STRIP = 0x212529;
// The bottom edge of each banner the slot can hold: the network's strip, then Brimwell's,
// Numbrook's and Pelmora Hindi's outer colour.
const std::set<std::uint32_t> BANNER_EDGES = {NETWORK_STRIP, 0x2F9E44, 0x1864AB, 0xD9480F};

// Times leave each screen a second or more to settle; a module is left as soon as it has
// arrived, by the back key, which brings its menu page back and counts a page load.
const char* const ROAD = "6.0 shot consent\n"
                         "6.5 tap 225 610\n" // Consent, beside its label
                         "9.0 tap 320 432\n" // English at the language gate
                         "14.0 shot home\n"
                         "14.5 tap 512 300\n" // the vowels' card
                         "17.0 shot menu\n"
                         "17.5 tap 512 260\n" // the second vowel
                         "21.0 shot module\n"
                         "21.5 key back\n"
                         "24.5 shot menu-1\n"
                         "25.0 tap 512 260\n"
                         "28.5 key back\n"
                         "31.5 shot menu-2\n"
                         "32.0 tap 512 260\n"
                         "35.5 key back\n"
                         "38.5 shot interstitial\n";
// Then the interstitial is closed, and the menu page is back with its banner.
const char* const AFTER = "41.5 shot menu-again\n";

// How a frame log ends: "until", "back" (the back key quit the app) or "closed".
std::string endReason(const std::string& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.substr(last.rfind(' ') + 1);
}

// How the interstitial is closed: by its close button or, as a real one, by the back key.
struct Closing {
    const char* name;
    const char* line;
    friend void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }
};

class AdvertRoad : public testing::TestWithParam<Closing> {
protected:
    void SetUp() override {
        dataDir = testsupport::freshTempDir("e2e-adverts");
        shots = testsupport::binaryDir() + "/shots/e2e-adverts-" + GetParam().name;
        std::filesystem::create_directories(shots);
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    bool bannerAtBottom(const std::string& name) const {
        return BANNER_EDGES.count(rgbInPng(shot(name), 512, 766)) == 1;
    }
    std::string dataDir, shots;
};

TEST_P(AdvertRoad, ConsentThenMenuBannersAndAnInterstitialAtTheThirdCountedPageLoad) {
    std::string input = dataDir + "/road.txt", frames = dataDir + "/frames.log";
    testsupport::writeText(input, std::string(ROAD) + GetParam().line + AFTER);
    // The first interstitial request finds no fill, so home's first attempt shows nothing and
    // the next one is due at the third counted page load.
    ASSERT_EQ(testsupport::runApp(dataDir, {"--ads", "consent=required,interstitial=3/fill",
                                            "--input", input, "--shots", shots, "--until", "42",
                                            "--draw-shots-only", "--frame-log", frames}),
              0);
    EXPECT_EQ(endReason(frames), "until") << "the key went no further than the advert";
    EXPECT_EQ(rgbInPng(shot("consent"), 225, 610), CONSENT_BTN);
    EXPECT_EQ(rgbInPng(shot("consent"), 800, 610), CONSENT_BTN) << "Do not consent, alike";
    EXPECT_FALSE(bannerAtBottom("home"));
    for (const char* menu : {"menu", "menu-1", "menu-2", "menu-again"})
        EXPECT_TRUE(bannerAtBottom(menu)) << menu;
    EXPECT_FALSE(bannerAtBottom("module"));
    for (const char* before : {"home", "menu", "module", "menu-1", "menu-2", "menu-again"})
        EXPECT_NE(rgbInPng(shot(before), 5, 384), INTERSTITIAL_SHEET) << before;
    EXPECT_EQ(rgbInPng(shot("interstitial"), 5, 384), INTERSTITIAL_SHEET);
    EXPECT_EQ(rgbInPng(shot("interstitial"), 512, 766), INTERSTITIAL_SHEET) << "over the banner";
    runtime::KeyValueStore db(dataDir + "/store.db");
    EXPECT_EQ(db.get("ads-test-network", "consent"),
              runtime::StoreValue(std::string("personalised")));
}

INSTANTIATE_TEST_SUITE_P(Closed, AdvertRoad,
                         testing::Values(Closing{"CloseButton", "39.0 tap 980 44\n"},
                                         Closing{"BackKey", "39.0 key back\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
