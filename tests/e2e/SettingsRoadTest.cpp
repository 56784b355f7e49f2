// The real app in this process, driven by taps: progress made in one run; in the next, the
// home screen's settings button behind the parental gate (a wrong answer opens nothing), the
// language switched, the progress reset and confirmed, and back home with no star and no badge.
// The gate's question is drawn afresh each time, so the test reads it as a parent would.
#include "app/core/Navi.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/utils/ParentalGate.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/scenes/Home.hpp"
#include "content/scenes/Settings.hpp"
#include "content/sprites/ActivityCard.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/TabBtn.hpp"
#include "platform/display/Button.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using testsupport::AppRun;

void tapMiddle(AppRun& app, const display::DisplayObject& object) {
    auto b = object.getBounds(nullptr);
    app.tap(b.x + b.width / 2, b.y + b.height / 2);
}

// Taps the gate's button whose number is (or, with `right` false, is not) the answer.
void answerGate(AppRun& app, bool right) {
    auto& links = Navi::ref().outsideLinks();
    ASSERT_TRUE(links.parentalGate());
    auto alert = links.alert();
    const std::string answer = links.parentalGate()->answer();
    for (int i = 0; i < alert->numButtons(); ++i)
        if ((alert->buttonInfoAt(i).label == answer) == right) {
            tapMiddle(app, *alert->buttonAt(i));
            return;
        }
    FAIL() << "no such option";
}

int earnedBadges() {
    int earned = 0;
    for (int j = 0; j < int(BadgeMan::ref().totalBadges()); ++j)
        earned += BadgeMan::ref().isBadgeEarned(j);
    return earned;
}

int litStars(Home& home) {
    int lit = 0;
    for (const auto& card : home.activityCards)
        lit += card->litCount;
    return lit;
}

TEST(SettingsRoad, HomeGateSettingsLanguageAndResetLeaveHomeWithoutStarsOrBadges) {
    std::string dataDir;
    {
        AppRun first("", {"--scene", "Home"});
        dataDir = first.dataDir;
        ASSERT_TRUE(first.runUntilArrived("Home"));
        LangMan::ref().setPrefLangKey(LangMan::LANG_ENG);
        for (const auto& act : AppMan::ref().activities)
            for (size_t i = 0; i < 6 && i < act->modules.size(); ++i)
                act->modules[i]->setComplete(true);
    }
    testsupport::CleanState::reset();

    AppRun app(dataDir);
    ASSERT_TRUE(app.runUntilArrived("Splash"));
    app.tap(300, 300);
    ASSERT_TRUE(app.runUntilArrived("Home"));
    EXPECT_GT(litStars(*app.currentAs<Home>()), 0);
    EXPECT_GT(earnedBadges(), 0);
    auto settingsBtn = app.currentAs<Home>()->getChildByName<Btn>(Home::SETTINGS_BTN);

    tapMiddle(app, *settingsBtn);
    answerGate(app, false);
    app.step(60);
    EXPECT_EQ(app.currentName(), "Home");
    EXPECT_EQ(app.nextName(), "");

    tapMiddle(app, *settingsBtn);
    answerGate(app, true);
    ASSERT_TRUE(app.runUntilArrived("Settings"));
    auto& settings = *app.currentAs<Settings>();
    tapMiddle(app, *settings.voiceBtns[1]->btn());
    EXPECT_EQ(LangMan::ref().prefLangKey(), "hin");
    tapMiddle(app, *settings.appResetBtn->btn());
    auto alert = settings.alert.lock();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonInfoAt(1).label, LangMan::ref().localString("reset"));
    tapMiddle(app, *alert->buttonAt(1));
    app.step(90);
    tapMiddle(app, *settings.getChildByName("set-close-btn-ui"));
    ASSERT_TRUE(app.runUntilArrived("Home"));

    auto& home = *app.currentAs<Home>();
    EXPECT_EQ(litStars(home), 0);
    EXPECT_EQ(earnedBadges(), 0);
    home.badgeListManager->goSpewTreasure();
    app.step(240);
    ASSERT_FALSE(home.badgeListManager->badges.empty());
    for (size_t j = 0; j < home.badgeListManager->badges.size(); ++j)
        EXPECT_EQ(home.badgeListManager->badges[j]->textureName(),
                  BadgeMan::offTxFromTx(BadgeMan::ref().badgeTxs[j]));
    app.shot("e2e-settings-road-home");
}

std::vector<std::string> alertLines(const std::string& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("alert ", 0) == 0) lines.clear(); // the last alert counts
        if (line.rfind("alert", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The gate opened from home with a fixed seed and a frame log: the log must hold the question
// and place every button where it is on the stage. Answers the options drawn.
std::vector<std::string> openGateLogged(const std::string& log) {
    AppRun app("", {"--scene", "Home", "--seed", "7", "--frame-log", log});
    EXPECT_TRUE(app.runUntilArrived("Home"));
    tapMiddle(app, *app.currentAs<Home>()->getChildByName<Btn>(Home::SETTINGS_BTN));
    app.step();
    auto& links = Navi::ref().outsideLinks();
    if (!links.parentalGate()) {
        ADD_FAILURE() << "no gate";
        return {};
    }
    auto alert = links.alert();
    auto lines = alertLines(log);
    EXPECT_EQ(lines.size(), size_t(alert->numButtons()) + 1);
    if (lines.empty()) return {};
    EXPECT_NE(lines[0].find(std::to_string(int(links.parentalGate()->divisor()))),
              std::string::npos)
        << lines[0];
    for (int i = 0; i < alert->numButtons() && size_t(i) + 1 < lines.size(); ++i) {
        double x = 0, y = 0, w = 0, h = 0;
        int at = 0;
        EXPECT_EQ(std::sscanf(lines[size_t(i) + 1].c_str(), "alert-button %lf %lf %lf %lf %n", &x,
                              &y, &w, &h, &at),
                  4);
        auto b = alert->buttonAt(i)->getBounds(nullptr);
        EXPECT_NEAR(x + w / 2, b.x + b.width / 2, 0.1);
        EXPECT_NEAR(y + h / 2, b.y + b.height / 2, 0.1);
        EXPECT_EQ(lines[size_t(i) + 1].substr(size_t(at)), alert->buttonInfoAt(i).label);
    }
    return links.parentalGate()->options();
}

// A runner outside the app answers the gate as a parent would, from the frame log, replaying
// the run with its seed: the same seed must draw the same question.
TEST(SettingsRoad, AFixedSeedDrawsTheSameGateWhoseButtonsTheFrameLogPlaces) {
    auto first = openGateLogged(testsupport::freshTempDir("gate-seed") + "/frames.log");
    testsupport::CleanState::reset();
    auto second = openGateLogged(testsupport::freshTempDir("gate-seed") + "/frames.log");
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first, second);
}

} // namespace
