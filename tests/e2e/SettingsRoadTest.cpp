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

#include <gtest/gtest.h>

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

} // namespace
