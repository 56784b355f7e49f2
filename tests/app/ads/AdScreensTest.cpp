#include "app/ads/AdMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Scenes.hpp"
#include "platform/ads/TestBannerView.hpp"
#include "platform/ads/TestConsentForm.hpp"
#include "platform/ads/TestInterstitial.hpp"
#include "platform/ads/TestNetwork.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using testsupport::AppRun;

display::Stage& stage() {
    return *display::Engine::current()->stage();
}

std::shared_ptr<ui::Alert> topAlert() {
    if (!display::Engine::current()) return nullptr; // before the app has its engine
    const auto& children = stage().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto a = std::dynamic_pointer_cast<ui::Alert>(*it)) return a;
    return nullptr;
}

// Taps the alert's button with that label where it lies on the stage.
void tapButton(AppRun& app, const ui::Alert& alert, const std::string& label) {
    for (int i = 0; i < alert.numButtons(); ++i) {
        if (alert.buttonInfoAt(i).label != label) continue;
        auto r = alert.buttonAt(i)->getBounds(&stage());
        return app.tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    FAIL() << "no button " << label;
}

// The splash of a first launch waits for the consent form's answer; the next launch, with the
// answer kept, is not asked again.
TEST(AdsInTheApp, TheSplashWaitsForTheConsentFormOfAFirstLaunch) {
    std::string dataDir;
    {
        AppRun app("", {"--ads", "consent=required"});
        dataDir = app.dataDir;
        ASSERT_TRUE(app.runUntil([] { return bool(topAlert()); }, 12));
        EXPECT_EQ(app.currentName(), "Splash");
        app.step(30);
        app.shot("ads-consent-form-desktop");
        app.step(120);
        EXPECT_EQ(app.currentName(), "Splash"); // waiting for the answer
        tapButton(app, *topAlert(), ads::TestConsentForm::textsFor("").consent);
        EXPECT_TRUE(app.runUntilArrived("LangGate", 5));
    }
    testsupport::CleanState::reset();
    AppRun again(dataDir, {"--ads", "consent=required"});
    EXPECT_TRUE(again.runUntilArrived("LangGate", 12));
    again.step(60);
    EXPECT_FALSE(topAlert());
}

// Both answers wear one look. The back key closes the form as a native one closes: no answer
// kept, the splash goes on as after an answer, and the next launch asks again.
TEST(AdsInTheApp, TheConsentFormsAnswersLookAlikeAndTheBackKeyLeavesItUnanswered) {
    std::string dataDir;
    {
        AppRun app("", {"--ads", "consent=required"});
        dataDir = app.dataDir;
        ASSERT_TRUE(app.runUntil([] { return bool(topAlert()); }, 12));
        auto form = topAlert();
        ASSERT_EQ(form->numButtons(), 2);
        EXPECT_EQ(form->buttonInfoAt(0).callToAction, form->buttonInfoAt(1).callToAction);
        auto& rt = runtime::Runtime::ref();
        rt.backKey();
        EXPECT_FALSE(rt.quitting());
        EXPECT_FALSE(form->isOpen());
        EXPECT_TRUE(app.runUntilArrived("LangGate", 5));
        EXPECT_FALSE(
            runtime::NamedStore(ads::TestNetwork::STORE).has(ads::TestNetwork::CONSENT_FIELD));
    }
    testsupport::CleanState::reset();
    AppRun again(dataDir, {"--ads", "consent=required"});
    EXPECT_TRUE(again.runUntil([] { return bool(topAlert()); }, 12)) << "asked again";
}

// The form comes too late for the splash, which moves on at once; it shows over the next
// screen by itself and its answer moves nothing.
TEST(AdsInTheApp, ALateConsentFormMovesNoScene) {
    AppRun app("", {"--ads", "consent=required,delay=5"});
    ASSERT_TRUE(app.runUntilArrived("LangGate", 12));
    EXPECT_FALSE(topAlert());
    ASSERT_TRUE(app.runUntil([] { return bool(topAlert()); }, 15));
    tapButton(app, *topAlert(), ads::TestConsentForm::textsFor("").doNotConsent);
    app.step(120);
    EXPECT_EQ(app.currentName(), "LangGate");
    EXPECT_FALSE(Navi::ref().locked());
    EXPECT_FALSE(topAlert());
}

// A notched phone lifts a bottom banner by the safe area, 50 art points.
TEST(AdsInTheApp, ANotchedPhoneLiftsTheBottomBanner) {
    AppRun app("", {"--ads", "delay=0.2", "--device", "phone", "--screen", "2436x1125"});
    app.standIn(Scenes::SCENE_SPLASH);
    ASSERT_TRUE(app.runUntil([] { return AdMan::ref().localAds().back()->isReady; }, 10));
    ASSERT_TRUE(app.runUntil([] { return AdMan::ref().isEnabled(); }, 5));
    auto& adMan = AdMan::ref();
    adMan.setRandomSource([] { return 0.1; });
    auto rect = adMan.showBannerAtBottom();
    double lift = adMan.iPhoneSafeAreaBottomHeight();
    EXPECT_EQ(lift, MathsUtils::round(50 * Scaler::defaultCoordSpaceFactor));
    EXPECT_GT(lift, 0);
    EXPECT_EQ(adMan.localAdInSlot()->y(), MathsUtils::round(Scaler::stageH - rect.height - lift));
}

struct Screens : ::testing::TestWithParam<std::string> {};

// The test network's pictures over a menu-like stage, on the desktop and on a phone.
TEST_P(Screens, BannerAndInterstitialAreLabelledTestPictures) {
    const std::string device = GetParam();
    AppRun app("", {"--ads", "delay=0.2", "--device", device});
    app.standIn(Scenes::SCENE_SPLASH, 0xE8475F);
    ASSERT_TRUE(app.runUntil([] { return AdMan::ref().isEnabled(); }, 5));
    ASSERT_TRUE(app.runUntil([] { return AdMan::ref().localAds().back()->isReady; }, 10));
    auto& adMan = AdMan::ref();
    adMan.setRandomSource([] { return 0.3; });
    auto local = adMan.showBannerAtBottom();
    app.step(10);
    app.shot("ads-local-banner-" + device);
    EXPECT_EQ(adMan.localAdInSlot()->y(), stage().stageHeight() - local.height);
    adMan.setRandomSource([] { return 0.8; });
    auto network = adMan.showBannerAtBottom();
    auto* view = dynamic_cast<ads::TestBannerView*>(adMan.networkBanner().get());
    ASSERT_TRUE(app.runUntil([&] { return view->sprite()->parent() != nullptr; }, 5));
    EXPECT_EQ(network.width, stage().stageWidth());
    EXPECT_EQ(view->sprite()->getBounds(&stage()).bottom(), stage().stageHeight());
    app.shot("ads-network-banner-" + device);

    auto& interstitial = dynamic_cast<ads::TestInterstitial&>(*adMan.interstitial());
    ASSERT_TRUE(app.runUntil([&] { return interstitial.isLoaded(); }, 5));
    adMan.showBannerAtBottom(); // a new request, which ends while the interstitial shows
    ASSERT_TRUE(adMan.manuallyLaunchInterstitialIfNeeded());
    app.step(30);
    EXPECT_LT(stage().getChildIndex(view->sprite().get()),
              stage().getChildIndex(interstitial.sheet().get()))
        << "the banner stays under the full-screen advert";
    app.shot("ads-interstitial-" + device);
    // The sheet covers the stage and takes the touches: a tap beside the close button does
    // nothing; the close button or the back key closes it.
    EXPECT_EQ(interstitial.sheet()->getBounds(&stage()).width, stage().stageWidth());
    app.tap(stage().stageWidth() / 2, stage().stageHeight() - 5);
    EXPECT_TRUE(interstitial.isShowing());
    if (device == "desktop") {
        // The back key closes it ahead of the app's own handling, and the app stays.
        runtime::Runtime::ref().backKey();
        EXPECT_FALSE(runtime::Runtime::ref().quitting());
    } else {
        auto close = interstitial.sheet()->getChildAt(2)->getBounds(&stage());
        app.tap(close.x + close.width / 2, close.y + close.height / 2);
    }
    EXPECT_FALSE(interstitial.isShowing());
    EXPECT_TRUE(app.runUntil([&] { return interstitial.isLoaded(); }, 5)); // the next one
}

INSTANTIATE_TEST_SUITE_P(Devices, Screens, ::testing::Values("desktop", "phone", "tablet"));

} // namespace
