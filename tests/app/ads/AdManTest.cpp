/*
 * Runs the whole app against a scripted advert network and checks when interstitials show, when
 * adverts start, how consent is asked for and which banner takes the slot. A behaviour string sets
 * the outcome and delay of the network's work, and since results come back later, the tests run
 * the app until a condition holds or for a set number of steps. AdMan and the network are reached
 * through ref(), so a test and its helpers act on the same state. Tables of cases that each need
 * their own app run every case in a child process. The banner tests put a fixed number in place of
 * the random draw to choose who gets the slot.
 */
#include "app/ads/AdMan.hpp"

#include "app/core/Navi.hpp"
#include "content/Scenes.hpp"
#include "content/ads/BrimwellAd.hpp"
#include "content/ads/NumbrookAd.hpp"
#include "content/ads/PelmoraHindiAd.hpp"
#include "content/managers/LangMan.hpp"
#include "platform/ads/TestBannerView.hpp"
#include "platform/ads/TestConsentForm.hpp"
#include "platform/ads/TestInterstitial.hpp"
#include "platform/ads/TestNetwork.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/AppRun.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>

namespace {

using testsupport::AppRun;

ads::TestNetwork& network() {
    return ads::TestNetwork::ref();
}

// The whole app with the test network set by `behaviour`, run until the adverts are on.
struct AdRun {
    explicit AdRun(const std::string& behaviour, bool waitForStart = true)
        : app("", {"--ads", behaviour}) {
        // A still scene in place of the splash, which would ask for consent by itself.
        app.standIn(Scenes::SCENE_SPLASH);
        // Tests in which the client stays off or is still starting pass false, because this wait
        // would fail for them.
        if (waitForStart) {
            EXPECT_TRUE(app.runUntil([] { return AdMan::ref().isEnabled(); }, 5));
        }
    }
    AdMan& adMan() { return AdMan::ref(); }
    ads::TestInterstitial& interstitial() {
        // For runs with interstitials switched on; with them off there is no object to refer to.
        return dynamic_cast<ads::TestInterstitial&>(*adMan().interstitial());
    }
    bool runUntilInterstitialSettled() {
        int loads = network().interstitialLoads();
        return app.runUntil([&] { return interstitial().isLoaded(); }, 5) || loads > 0;
    }
    std::shared_ptr<ui::Alert> alert() const {
        const auto& children = display::Engine::current()->stage()->children();
        // Goes from the topmost child down, so the alert in front is the one found.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto a = std::dynamic_pointer_cast<ui::Alert>(*it)) return a;
        return nullptr;
    }
    void answer(const std::string& label) {
        auto a = alert();
        // A failure in here leaves only this helper, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(a);
        for (int i = 0; i < a->numButtons(); ++i)
            if (a->buttonInfoAt(i).label == label) return a->close(i);
        FAIL() << "no button " << label;
    }
    AppRun app;
};

// ---- interstitial pacing

TEST(AdManPacing, FirstAtOnceThenEveryThirdCountedPageLoad) {
    AdRun run("interstitial=fill,delay=0.2");
    ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 5));
    struct Step {
        bool count;
        bool shown;
        int counterAfter;
    };
    // Home's first arrival tries without counting; later arrivals count one and then try.
    const Step steps[] = {{false, true, 0}, {true, false, 1}, {true, false, 2}, {true, true, 0},
                          {true, false, 1}, {true, false, 2}, {true, true, 0}};
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        if (s.count) run.adMan().incrementPageCounter();
        // Step 0 shows with the count at 0. Steps 1 and 2 raise it to 1 and 2 and are refused;
        // step 3 raises it to 3, shows, and sets it back to 0, after which the same round of three
        // starts again.
        EXPECT_EQ(run.adMan().manuallyLaunchInterstitialIfNeeded(), s.shown);
        EXPECT_EQ(run.adMan().pageLoadCounter(), s.counterAfter);
        EXPECT_EQ(run.interstitial().isShowing(), s.shown);
        if (!s.shown) continue;
        // Left open, it would still be showing at the next step, which expects nothing on screen.
        run.interstitial().close();
        // The dismissal preloads the next one.
        ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 5));
    }
}

// The load takes 2, so the first attempt finds nothing to show but still counts as the first
// launch. From then on the normal threshold applies: counts 1 and 2 are refused although an advert
// is loaded by then, and count 3 shows it.
TEST(AdManPacing, AFirstAttemptBeforeAnyLoadUsesUpTheFirstThreshold) {
    AdRun run("interstitial=fill,delay=2");
    EXPECT_FALSE(run.interstitial().isLoaded());
    EXPECT_FALSE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_TRUE(run.adMan().everLaunchedInterstitial());
    ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 8));
    for (int count = 1; count <= 2; ++count) {
        run.adMan().incrementPageCounter();
        EXPECT_FALSE(run.adMan().manuallyLaunchInterstitialIfNeeded()) << count;
    }
    run.adMan().incrementPageCounter();
    EXPECT_TRUE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_TRUE(run.interstitial().isShowing());
}

// The script makes the first load end with error 3, no fill, and the second succeed. Pages counted
// while nothing can be shown are not lost, so the advert shows as soon as it is loaded and the
// count stands at 3.
TEST(AdManPacing, NoFillRetriesOnTheNextAttemptAndKeepsTheCount) {
    AdRun run("interstitial=3/fill,delay=0.2");
    ASSERT_TRUE(run.app.runUntil(
        [&] { return run.adMan().lastInterstitialLoadReturnedNoFillError3(); }, 5));
    // This attempt shows nothing, but it is what starts the second load and clears the no-fill
    // flag.
    EXPECT_FALSE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_EQ(network().interstitialLoads(), 2); // a new load started
    EXPECT_FALSE(run.adMan().lastInterstitialLoadReturnedNoFillError3());
    for (int i = 0; i < 3; ++i)
        run.adMan().incrementPageCounter();
    ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 5));
    EXPECT_EQ(run.adMan().pageLoadCounter(), 3);
    EXPECT_TRUE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_EQ(run.adMan().pageLoadCounter(), 0);
}

// Here the no-fill hits the preload that follows a shown advert, so the threshold of 3 already
// applies. The attempt at count 3 goes into starting a new load and must not spend the count.
TEST(AdManPacing, ACountStaysWhileANoFillRetryIsUnderWay) {
    AdRun run("interstitial=fill/3/fill,delay=0.2");
    ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 5));
    ASSERT_TRUE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    run.interstitial().close();
    ASSERT_TRUE(run.app.runUntil(
        [&] { return run.adMan().lastInterstitialLoadReturnedNoFillError3(); }, 5));
    for (int i = 0; i < 3; ++i)
        run.adMan().incrementPageCounter();
    EXPECT_FALSE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_EQ(run.adMan().pageLoadCounter(), 3);
    ASSERT_TRUE(run.app.runUntil([&] { return run.interstitial().isLoaded(); }, 5));
    // The count is now 4, so a show needs a count of at least 3, not exactly 3.
    run.adMan().incrementPageCounter();
    EXPECT_TRUE(run.adMan().manuallyLaunchInterstitialIfNeeded());
}

// Error 2 is not a no-fill, so no attempt starts a new load, and the fill that the script holds
// for a second one is never reached.
TEST(AdManPacing, AnotherErrorEndsInterstitialsForTheRun) {
    AdRun run("interstitial=2/fill,delay=0.2");
    ASSERT_TRUE(run.app.runUntil([] { return network().interstitialLoads() == 1; }, 5));
    // The load count rises when a load starts, so these steps give its failure time to come back
    // before the attempts begin.
    run.app.step(60);
    // Ten counted pages go well past the threshold of 3; as nothing is shown, nothing sets the
    // count back and it ends at 10.
    for (int i = 0; i < 10; ++i) {
        run.adMan().incrementPageCounter();
        EXPECT_FALSE(run.adMan().manuallyLaunchInterstitialIfNeeded());
        run.app.step(30);
    }
    EXPECT_EQ(network().interstitialLoads(), 1);
    EXPECT_FALSE(run.interstitial().isLoaded());
    EXPECT_EQ(run.adMan().pageLoadCounter(), 10);
}

TEST(AdManPacing, InterstitialsSwitchedOffAnswerTrueWhileAdvertsRun) {
    // Has to come before AdRun, whose constructor starts the app and with it the adverts.
    AdMan::startSettings().interstitialsEnabled = false;
    AdRun run("delay=0.2");
    EXPECT_FALSE(run.adMan().interstitial());
    run.adMan().incrementPageCounter();
    // True here does not mean that an advert was shown: there is no interstitial and no load, yet
    // the count goes back to 0 as it does after a show.
    EXPECT_TRUE(run.adMan().manuallyLaunchInterstitialIfNeeded());
    EXPECT_EQ(run.adMan().pageLoadCounter(), 0);
    EXPECT_EQ(network().interstitialLoads(), 0);
}

// The second call must leave tracking on. An arrival dispatched by hand then keeps the count at 0,
// because pages are counted through incrementPageCounter() and not by the event.
TEST(AdManPacing, TrackingStartsOnceAndCountsNothingByItself) {
    AdRun run("delay=0.2");
    run.adMan().beginTrackingPageLoads();
    run.adMan().beginTrackingPageLoads();
    EXPECT_TRUE(run.adMan().trackingPageLoads());
    Navi::ref().dispatchEventWith("navi-scene-did-arrive");
    EXPECT_EQ(run.adMan().pageLoadCounter(), 0);
}

// ---- start-up

TEST(AdManStart, StaysOffWithoutAClientOrPlayServices) {
    // Of these, the fixable case alone is expected to open a Play services dialog: the number of
    // dialogs is compared with a bool, which is 1 for that case and 0 for the other three.
    const std::string behaviours[] = {"off", "play-services=missing", "play-services=fixable",
                                      "interstitial=unsupported"};
    for (const auto& behaviour : behaviours) {
        SCOPED_TRACE(behaviour);
        // Each case runs in a child process, so what it does to the singletons does not reach the
        // next one. A failed expectation in the child would not fail this test, so the outcome
        // travels in the exit code, which is 0 when both checks hold.
        EXPECT_EXIT(
            {
                AdRun run(behaviour, false);
                run.app.step(120);
                bool off = !AdMan::ref().isEnabled() &&
                           AdMan::ref().showBannerAtBottom().isEmpty() &&
                           AdMan::ref().presentConsentFormIfRequired() == 0 &&
                           !AdMan::ref().manuallyLaunchInterstitialIfNeeded();
                AdMan::ref().hideBanner();
                bool dialog =
                    network().playServicesDialogs() == (behaviour == "play-services=fixable");
                std::exit(off && dialog ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(AdManStart, TagsRequestsForChildrenWithTheContentRating) {
    AdRun run("delay=0.2");
    // No further steps are needed: the configuration and the consent request are both recorded by
    // the time adverts are on.
    const auto& config = network().requestConfiguration();
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->tagForChildDirectedTreatment);
    EXPECT_EQ(config->maxAdContentRating, "G");
    ASSERT_TRUE(network().lastConsentRequest());
    EXPECT_TRUE(network().lastConsentRequest()->tagForUnderAgeOfConsent);
    EXPECT_FALSE(network().lastConsentRequest()->debugGeographyEea);
}

// ---- consent

TEST(AdManConsent, AnswersByWhatTheNetworkKnows) {
    struct Case {
        std::string behaviour;
        bool waitForForm; // else only for the start
        // 0 means that no form is due, 1 that the form is now on screen, and -1 that consent is
        // required but no form is loaded.
        int answer;
    };
    const Case cases[] = {
        {"consent=not-required,delay=0.2", true, 0},
        {"consent=required,delay=0.2", true, 1},
        {"consent=required,delay=0.5", false, -1},
        {"consent=required,form=fail,delay=0.2", false, -1},
        {"consent=required,form=none,delay=0.2", false, -1},
        {"consent=required,consent-update=fail,delay=0.2", false, -1},
    };
    // The third case asks while its form is still on the way, so it runs no steps. The last three
    // run 120 first, so that their -1 comes from the failure and not from a load still pending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The exit code also ties the answer to the screen: an alert must be there when the answer
        // is 1 and must be absent otherwise.
        EXPECT_EXIT(
            {
                AdRun run(c.behaviour);
                if (c.waitForForm)
                    run.app.runUntil([] { return AdMan::ref().consentFormLoadedOK(); }, 5);
                else if (c.answer == -1 && c.behaviour.find("delay=0.2") != std::string::npos)
                    run.app.step(120); // the failure has come back
                int answer = AdMan::ref().presentConsentFormIfRequired();
                std::exit(answer == c.answer && (answer == 1) == bool(run.alert()) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The start is held back by 2, so the question comes before it. The answer is 0 and not -1 even
// though consent is required, and the callback fails the test if it runs.
TEST(AdManConsent, BeforeTheClientHasStartedTheAnswerIsZero) {
    AdRun run("consent=required,delay=2", false);
    EXPECT_FALSE(AdMan::ref().isEnabled());
    EXPECT_EQ(AdMan::ref().presentConsentFormIfRequired([] { FAIL(); }), 0);
}

TEST(AdManConsent, TheFormCallsBackOnceWhenAnsweredAndTheAnswerIsKept) {
    AdRun run("consent=required,delay=0.2");
    ASSERT_TRUE(run.app.runUntil([] { return AdMan::ref().consentFormLoadedOK(); }, 5));
    int calls = 0;
    ASSERT_EQ(run.adMan().presentConsentFormIfRequired([&] { ++calls; }), 1);
    auto form = run.alert();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleField()->text(), ads::TestConsentForm::textsFor("").title);
    // Presenting the form must not call back by itself, so some steps pass with it open before the
    // count is checked.
    run.app.step(30);
    EXPECT_EQ(calls, 0);
    run.answer(ads::TestConsentForm::textsFor("").doNotConsent);
    run.app.step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(run.alert());
    // Refusing is an answer too: the status becomes Obtained, and the stored word keeps which
    // choice was made.
    EXPECT_EQ(network().consentStatus(), ads::ConsentStatus::Obtained);
    EXPECT_EQ(
        runtime::NamedStore(ads::TestNetwork::STORE).getString(ads::TestNetwork::CONSENT_FIELD),
        "non-personalised");
    // Once answered, the form is not due again and the call gives 0, until resetConsent() puts the
    // status back to Required.
    EXPECT_EQ(run.adMan().presentConsentFormIfRequired([&] { ++calls; }), 0);
    run.adMan().resetConsent();
    EXPECT_EQ(network().consentStatus(), ads::ConsentStatus::Required);
}

// The form is for the child's parents: in the interface language, and before one is chosen
// in English with the Hindi under each text, so that either parent can read it.
TEST(AdManConsent, TheFormSpeaksTheInterfaceLanguageAndBothBeforeOneIsChosen) {
    using Form = ads::TestConsentForm;
    AdRun run("consent=required,delay=0.2");
    ASSERT_TRUE(run.app.runUntil([] { return AdMan::ref().consentFormLoadedOK(); }, 5));
    struct Case {
        std::optional<std::string> lang;
        Form::Texts want;
    };
    for (const Case& c :
         {Case{LangMan::LANG_HIN, Form::HINDI}, Case{LangMan::LANG_ENG, Form::ENGLISH},
          Case{std::nullopt, Form::textsFor("")}}) {
        SCOPED_TRACE(c.lang.value_or("none"));
        // The form was loaded before this loop, so its texts have to be chosen when it is
        // presented, not when it is loaded.
        LangMan::ref().setPrefLangKey(c.lang);
        ASSERT_EQ(run.adMan().presentConsentFormIfRequired(), 1);
        auto form = run.alert();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->titleField()->text(), c.want.title);
        EXPECT_EQ(form->messageField()->text(), c.want.message);
        ASSERT_EQ(form->numButtons(), 2);
        EXPECT_EQ(form->buttonInfoAt(0).label, c.want.consent);
        EXPECT_EQ(form->buttonInfoAt(1).label, c.want.doNotConsent);
        // Cancelling reports no choice, so consent stays required and the next language gets its
        // form, with the answer 1, in the same run.
        form->cancel();
    }
    const Form::Texts both = Form::textsFor("");
    for (auto [text, english, hindi] :
         {std::tuple{both.title, Form::ENGLISH.title, Form::HINDI.title},
          {both.message, Form::ENGLISH.message, Form::HINDI.message},
          {both.consent, Form::ENGLISH.consent, Form::HINDI.consent},
          {both.doNotConsent, Form::ENGLISH.doNotConsent, Form::HINDI.doNotConsent}}) {
        // The English must start the text and the Hindi must begin a new line: in "A\nB", "A" is
        // found at 0 and "\nB" at 1.
        EXPECT_EQ(text.find(english), 0u) << text;
        EXPECT_NE(text.find("\n" + hindi), std::string::npos) << "the Hindi under it: " << text;
    }
    // If the two were equal, the cases above could not tell one language from the other.
    EXPECT_NE(Form::HINDI.message, Form::ENGLISH.message);
}

// An early question gets -1 but is remembered, and the form appears once loaded without being
// asked for again. The callback given with that question is dropped, while the parent's answer is
// still recorded.
TEST(AdManConsent, ALateFormShowsByItselfAndCallsNobody) {
    AdRun run("consent=required,delay=0.6");
    int calls = 0;
    ASSERT_EQ(run.adMan().presentConsentFormIfRequired([&] { ++calls; }), -1);
    EXPECT_TRUE(run.adMan().presentConsentFormOnLoad());
    EXPECT_FALSE(run.alert());
    ASSERT_TRUE(run.app.runUntil([&] { return bool(run.alert()); }, 5));
    run.answer(ads::TestConsentForm::textsFor("").consent);
    // Gives a callback time to arrive, so that a count of 0 means it was not called at all.
    run.app.step(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(run.alert());
    EXPECT_EQ(network().consentStatus(), ads::ConsentStatus::Obtained);
}

// ---- banner slot

struct AdManBanners : ::testing::Test {
    // Members are set up in the order written, so the app is running and adverts are on before
    // AdMan::ref() is called for the next one.
    AdRun run{"banner=fill,delay=0.2"};
    AdMan& adMan = AdMan::ref();
    double r = 0;

    AdManBanners() {
        // The lambda captures the fixture and not a copy of r, so a test steers the next draw just
        // by setting r.
        adMan.setRandomSource([this] { return r; });
        // The local banners are ready once the boot has loaded the global pool.
        EXPECT_TRUE(run.app.runUntil([&] { return adMan.localAds().back()->isReady; }, 10));
    }
    // Shows a banner with the draw fixed at `value` and names what took the slot: the type of the
    // local advert, or "network" when the slot holds none. Type names are spelt differently by
    // different compilers, so compare the result with other typeid names and not with literal
    // text.
    std::string showWith(double value) {
        r = value;
        adMan.showBannerAtBottom();
        const auto& ad = adMan.localAdInSlot();
        return ad ? typeid(*ad).name() : "network";
    }
    // Null until a show has made the network view. The raw pointer does not keep the view alive.
    ads::TestBannerView* view() const {
        return dynamic_cast<ads::TestBannerView*>(adMan.networkBanner().get());
    }
};

TEST_F(AdManBanners, TheDrawGoesByRegistrationOrderAndRates) {
    const std::string brimwell = typeid(BrimwellAd).name(), numbrook = typeid(NumbrookAd).name(),
                      pelhin = typeid(PelmoraHindiAd).name();
    // The local banners take 0.2 each in order of registration, and the network gets the rest. A
    // value on a boundary belongs to the next banner: 0.2 goes to the second and 0.4 to the third.
    // In doubles 0.2 added three times comes out slightly above 0.6, so 0.6 itself would be no
    // clear boundary.
    const std::pair<double, std::string> draws[] = {
        {0, brimwell}, {0.1, brimwell},   {0.2, numbrook},  {0.25, numbrook},  {0.4, pelhin},
        {0.5, pelhin}, {0.61, "network"}, {0.7, "network"}, {0.999, "network"}};
    for (const auto& [value, expected] : draws)
        EXPECT_EQ(showWith(value), expected) << value;
    // A banner that is not ready gives up its share and the later ones move down: 0.1 now falls to
    // the second, and 0.5 to the network, as the two left reach only 0.4.
    adMan.localAds()[0]->isReady = false;
    EXPECT_EQ(showWith(0.1), numbrook);
    EXPECT_EQ(showWith(0.5), "network");
}

TEST_F(AdManBanners, ASeededDrawGivesEachBannerItsShare) {
    // The seed takes over from the fixture's fixed r and gives the same draws on every run, so the
    // result does not vary by chance.
    adMan.seedRandom(20261227);
    std::map<std::string, int> counts;
    const int shows = 5000;
    for (int i = 0; i < shows; ++i) {
        adMan.showBannerAtBottom();
        const auto& ad = adMan.localAdInSlot();
        ++counts[ad ? typeid(*ad).name() : "network"];
    }
    // Within four standard deviations of 0.2 and 0.4 of the shows.
    for (const char* name :
         {typeid(BrimwellAd).name(), typeid(NumbrookAd).name(), typeid(PelmoraHindiAd).name()})
        EXPECT_NEAR(counts[name], 0.2 * shows, 4 * 28.3) << name;
    // The deviation is the square root of n * p * (1 - p): for 0.4 that is the root of 1200, about
    // 34.6, and for 0.2 the root of 800, about 28.3. The network may thus be about 138 away from
    // 2000, and a local banner about 113 away from 1000.
    EXPECT_NEAR(counts["network"], 0.4 * shows, 4 * 34.6);
    EXPECT_EQ(network().bannerLoads(), counts["network"]); // a new request at every show
}

TEST_F(AdManBanners, ALocalBannerSitsCentredAtTheBottomAboveEveryLayer) {
    auto rect = adMan.showBannerAtBottom();
    auto ad = adMan.localAdInSlot(); // kept: hiding empties the slot
    ASSERT_TRUE(ad);
    // The rectangle gives the size alone, with x and y at 0; the place is on the advert itself. On
    // the 1024 x 768 stage that is (1024 - 640) / 2 = 192 across and 768 - 100 = 668 down.
    EXPECT_EQ(rect, (display::Rectangle{0, 0, 640, 100}));
    EXPECT_EQ(ad->x(), 192);
    EXPECT_EQ(ad->y(), 668);
    EXPECT_TRUE(ad->visible());
    auto root = Navi::ref().rootCanvas();
    // Children are drawn in order, so the last one lies above the others.
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1), ad);
    EXPECT_EQ(adMan.getBannerHeight(), 100);
    // A new offset moves a banner that is already showing: 668 - 30 = 638.
    adMan.setBannerOffsetFromBottom(30);
    EXPECT_EQ(ad->y(), 638);
    adMan.hideBanner();
    EXPECT_FALSE(adMan.bannerVisibleState());
    EXPECT_FALSE(ad->parent());
    EXPECT_FALSE(ad->visible());
    EXPECT_FALSE(adMan.localAdInSlot());
}

TEST_F(AdManBanners, TheNetworkViewIsMadeOnceShownWhenLoadedAndHiddenUnderALocalBanner) {
    auto rect = [&] {
        // Past the 0.6 that the local banners share, so this show goes to the network.
        r = 0.7;
        return adMan.showBannerAtBottom();
    }();
    auto* first = view();
    ASSERT_TRUE(first);
    // The size is known at once, although the sprite joins the display list only after its load.
    EXPECT_EQ(rect, (display::Rectangle{0, 0, 1024, 90}));
    ASSERT_TRUE(run.app.runUntil([&] { return first->sprite()->parent() != nullptr; }, 5));
    EXPECT_EQ(first->sprite()->y(), 768 - 90);
    EXPECT_EQ(showWith(0.1), typeid(BrimwellAd).name());
    EXPECT_FALSE(first->isShown());
    EXPECT_FALSE(first->sprite()->parent());
    showWith(0.9);
    // The local banner only hid the view, and the later show takes up the same one again.
    EXPECT_EQ(view(), first);
    EXPECT_TRUE(first->isShown());
    // A request of that show ends while a local banner holds the slot: the view stays hidden.
    showWith(0.3);
    run.app.step(60);
    EXPECT_FALSE(first->sprite()->parent());
    adMan.hideBanner();
    // Hiding must also win over a request under way: the load ends during the steps below and must
    // not bring the view back.
    showWith(0.9);
    adMan.hideBanner();
    run.app.step(60);
    EXPECT_FALSE(first->sprite()->parent());
}

TEST_F(AdManBanners, OtherPlacesOfTheSlot) {
    r = 0.7;
    adMan.showBannerAtY(100);
    // The steps let the load finish, since the network view reaches the screen only then; the
    // local advert further down is in place at once.
    run.app.step(60);
    EXPECT_EQ(view()->sprite()->y(), 100);
    adMan.showBannerAtBottomWithOffsetY(40);
    run.app.step(60);
    EXPECT_EQ(view()->sprite()->y(), 768 - 40 - 90);
    r = 0.5;
    adMan.showBannerAtTop();
    EXPECT_EQ(adMan.localAdInSlot()->y(), 0);
    adMan.showBannerAtBottomWithOffsetY(40);
    // The same offset gives another y because the heights differ: 628 for the local advert, 100
    // high, against 638 for the network view, 90 high.
    EXPECT_EQ(adMan.localAdInSlot()->y(), 768 - 40 - 100);
}

} // namespace
