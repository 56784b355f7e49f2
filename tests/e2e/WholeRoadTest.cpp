// The whole road in the real app as a child process: a first launch through the language gate
// to the home screen, the vowel menu, the first letter traced, its badge awarded, back to the
// menu and home, where the opened chest's strip shows the first badge earned; a second launch
// shows it too. The touches are found by driving the same app in this process on the same
// frame clock, then replayed from an input file.
#include "app/core/Navi.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/scenes/BadgeAttain.hpp"
#include "content/scenes/Cursive.hpp"
#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/Home.hpp"
#include "content/scenes/LangGate.hpp"
#include "content/sprites/TabBtn.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

using runtime::TouchPhase;
using testsupport::AppRun;
using testsupport::SceneProbe;

constexpr std::uint32_t FIRST_BADGE_EARNED = 0xFFC078; // badge 0's face when earned
constexpr double STRIP_TOP = 637;

// The app in this process, each touch written down for the frame that delivers it.
struct Recorder {
    explicit Recorder(const std::string& dataDir) : app(dataDir) {}
    // The next step delivers what is given now; the script's time lies just before it.
    std::string at() const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", app.now() + AppRun::FRAME - 0.001);
        return buf;
    }
    void touch(TouchPhase phase, double x, double y) {
        static const char* names[] = {"down", "move", "up"};
        script << at() << " " << names[int(phase)] << " " << x << " " << y << "\n";
        app.touch(int(phase), x, y);
        app.step();
    }
    void tap(double x, double y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    void tapCentre(const display::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    void shot(const std::string& name) {
        script << at() << " shot " << name << "\n";
        app.step();
    }
    // Drags the key to the lock and waits for the badges to settle in the strip.
    void openChest() {
        auto& chest = *app.currentAs<Home>()->treasure;
        const double y = chest.keyNaturalPos.y;
        touch(TouchPhase::Began, chest.keyNaturalPos.x, y);
        for (double x = chest.keyNaturalPos.x; x > chest.keyChestTargetX; x -= 40)
            touch(TouchPhase::Moved, x, y);
        touch(TouchPhase::Moved, chest.keyChestTargetX, y);
        touch(TouchPhase::Ended, chest.keyChestTargetX, y);
        EXPECT_TRUE(chest.chestUnlocked);
        app.step(int(5.5 / AppRun::FRAME));
    }
    // Arrives, then waits a little longer: the replay's loads may take a few frames more.
    bool arrive(const std::string& scene, double maxSeconds = 30) {
        if (!app.runUntilArrived(scene, maxSeconds)) return false;
        app.step(int(SLACK / AppRun::FRAME));
        return true;
    }
    static constexpr double SLACK = 1;
    AppRun app;
    std::ostringstream script;
};

// Traces every stroke of the letter shown until its module is complete.
bool traceLetter(Recorder& r) {
    auto* scene = r.app.currentAs<Cursive>();
    if (!scene) return false;
    const double end = r.app.now() + 120;
    while (r.app.now() < end) {
        if (!r.app.runUntil(
                [&] {
                    return SceneProbe::cursiveDrawingMode(*scene) ||
                           SceneProbe::module(*scene)->complete();
                },
                end - r.app.now()))
            return false;
        if (SceneProbe::module(*scene)->complete()) return true;
        r.app.step(int(0.5 / AppRun::FRAME));
        const auto dots = SceneProbe::dots(*scene);
        for (size_t i = 0; i < dots.size(); ++i)
            r.touch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, dots[i].x, dots[i].y);
        r.touch(TouchPhase::Ended, dots.back().x, dots.back().y);
    }
    return false;
}

class WholeRoad : public testing::Test {
protected:
    void SetUp() override {
        shots = testsupport::binaryDir() + "/shots/e2e";
        std::filesystem::create_directories(shots);
    }
    // Replays a recorded session in the real app on `dataDir`.
    int replay(Recorder& r, const std::string& dataDir, const std::string& name) {
        const std::string path = dataDir + "/" + name + ".txt";
        testsupport::writeText(path, r.script.str());
        char until[32];
        std::snprintf(until, sizeof until, "%.3f", r.app.now() + 0.5);
        return testsupport::runApp(
            dataDir, {"--input", path, "--shots", shots, "--until", until, "--draw-shots-only"});
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    std::string shots;
};

TEST_F(WholeRoad, FromTheFirstLaunchToTheFirstBadgeInTheChest) {
    const std::string recorded = testsupport::freshTempDir("e2e-road-rec");
    const std::string replayed = testsupport::freshTempDir("e2e-road");
    {
        Recorder r(recorded);
        ASSERT_TRUE(r.arrive("Splash"));
        r.tap(512, 384);
        ASSERT_TRUE(r.arrive("LangGate"));
        r.tapCentre(*r.app.currentAs<LangGate>()->tabBtns.at(0)->btn());
        ASSERT_TRUE(r.arrive("Home"));
        r.tap(512, 300);
        ASSERT_TRUE(r.arrive("CursiveMenu"));
        auto slot = r.app.current()->getChildByName(CursiveMenu::MOD_BTN_PREFIX + "0");
        ASSERT_TRUE(slot);
        auto b = slot->getBounds(nullptr);
        r.tap(b.x + b.width / 2, 768 * 0.8);
        ASSERT_TRUE(r.arrive("Cursive"));
        ASSERT_TRUE(traceLetter(r));
        ASSERT_TRUE(r.app.runUntilArrived("BadgeAttain", 30));
        auto* award = r.app.currentAs<BadgeAttain>();
        ASSERT_TRUE(r.app.runUntil([&] { return award->badge && award->badge->visible(); }));
        r.app.step(int(0.8 / AppRun::FRAME));
        r.shot("road-award");
        ASSERT_TRUE(r.arrive("CursiveMenu"));
        auto home = r.app.current()->getChildByName(CursiveMenu::HOME_BTN);
        ASSERT_TRUE(home);
        r.tapCentre(*home);
        ASSERT_TRUE(r.arrive("Home"));
        r.openChest();
        r.shot("road-strip");
        ASSERT_EQ(replay(r, replayed, "first"), 0);
    }
    runtime::KeyValueStore db(replayed + "/store.db");
    EXPECT_EQ(db.get("lang-6", "prefLangKey"), runtime::StoreValue(std::string("eng")));
    EXPECT_EQ(db.get("mod-22-c00", Module::FIELD_COMPLETE), runtime::StoreValue(true));
    EXPECT_GT(testsupport::countRgbInPng(shot("road-award"), FIRST_BADGE_EARNED, 0, int(0)), 1500)
        << "the award";
    EXPECT_GT(testsupport::countRgbInPng(shot("road-strip"), FIRST_BADGE_EARNED, 0, int(STRIP_TOP)),
              1500);

    testsupport::CleanState::reset();
    Recorder again(recorded);
    ASSERT_TRUE(again.arrive("Splash"));
    again.tap(512, 384);
    ASSERT_TRUE(again.arrive("Home"));
    again.openChest();
    again.shot("road-strip-again");
    ASSERT_EQ(replay(again, replayed, "second"), 0);
    EXPECT_GT(
        testsupport::countRgbInPng(shot("road-strip-again"), FIRST_BADGE_EARNED, 0, int(STRIP_TOP)),
        1500);
}

} // namespace
