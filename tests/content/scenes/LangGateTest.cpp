/*
 * Drives the first-launch language choice through real taps and watches the clock, the store and
 * the sounds. GateRun brings the app from splash to gate and notes the arrival time, from which
 * the prompt timings are measured. A tap on a button must store the language, show its tick and
 * play its confirmation at once, while the move to home comes later. The tests read the stored
 * value from the database file and not only from LangMan, so a choice kept in memory alone would
 * fail.
 */
#include "content/scenes/LangGate.hpp"

#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "content/Scenes.hpp"
#include "content/managers/LangMan.hpp"
#include "content/sprites/TabBtn.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppRun.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;

constexpr double FRAME = AppRun::FRAME;

// A first launch, tapped past the splash, with the gate in front.
struct GateRun {
    // EXPECT is used since gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    GateRun() {
        EXPECT_TRUE(app.runUntilArrived("Splash"));
        app.tap(512, 384);
        EXPECT_TRUE(app.runUntilArrived("LangGate"));
        arrivedAt = app.now();
    }
    LangGate& gate() { return *app.currentAs<LangGate>(); }
    void tapButton(unsigned i) {
        auto b = gate().tabBtns.at(i)->getBounds();
        app.tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    bool tickShown(unsigned i) {
        return gate().getChildByName("lg-tick-" + std::to_string(i) + "-ui")->visible();
    }
    // Opens the app's database file a second time, so the answer is what has been written and not
    // what a manager remembers.
    runtime::StoreValue storedLang() const {
        runtime::KeyValueStore db(app.dataDir + "/store.db");
        return db.get(LangMan::SO_KEY, LangMan::FIELD_PREF_LANG_KEY);
    }
    AppRun app;
    double arrivedAt = 0;
};

TEST(LangGate, ATapStoresTheLanguageAtOnceAndGoesHomeTwoSecondsLater) {
    GateRun run;
    EXPECT_FALSE(run.tickShown(0) || run.tickShown(1));
    run.tapButton(1);
    const double chosenAt = run.app.now() - FRAME; // the release came a frame before
    EXPECT_EQ(run.storedLang(), runtime::StoreValue(std::string("hin")));
    EXPECT_EQ(LangMan::ref().prefLangKey(), "hin");
    EXPECT_TRUE(run.tickShown(1));
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("language-confirmation-hin"));
    // nextName() turns to "Home" when the move is requested, before the transition, so the wait is
    // measured without the transition's own length.
    ASSERT_TRUE(run.app.runUntil([&] { return run.app.nextName() == "Home"; }, 3));
    EXPECT_NEAR(run.app.now() - chosenAt, LangGate::WAIT_BEFORE_HOME, 2 * FRAME);
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
}

TEST(LangGate, TakesOneChoiceOnly) {
    GateRun run;
    run.tapButton(0);
    // This tap falls within the two seconds before home, while the gate is still in front.
    run.tapButton(1);
    EXPECT_EQ(run.storedLang(), runtime::StoreValue(std::string("eng")));
    EXPECT_TRUE(run.tickShown(0));
    EXPECT_FALSE(run.tickShown(1));
}

TEST(LangGate, ButtonsMirrorEachOtherAboutTheCentreLine) {
    GateRun run;
    auto zero = run.gate().tabBtns[0]->getBounds();
    auto one = run.gate().tabBtns[1]->getBounds();
    // Centres that mirror each other about x = 512 add up to 1024, for example 300 and 724.
    EXPECT_NEAR(zero.x + zero.width / 2 + one.x + one.width / 2, 1024, 1);
    EXPECT_EQ(zero.y, one.y);
}

TEST(LangGate, PromptsHoldFourSecondsAndCrossFadeOverSixTenths) {
    GateRun run;
    auto& gate = run.gate();
    // Copied before the cycle moves on. Either language may come first; with two prompts, 1 -
    // first is the other one.
    const unsigned first = gate.langIndex;
    const auto shown = gate.langCycleImgs[first];
    const auto other = gate.langCycleImgs[1 - first];
    EXPECT_EQ(shown->alpha(), 1);
    EXPECT_EQ(other->alpha(), 0);
    run.app.runUntil([&] { return other->alpha() > 0; }, 5);
    // A timeout needs no check of its own: giving up after 5 s would miss the 4 s mark by far more
    // than three frames.
    EXPECT_NEAR(run.app.now() - run.arrivedAt, LangGate::LANG_CYCLE_HOLD_DUR, 3 * FRAME);
    run.app.runUntil([&] { return other->alpha() == 1; }, 1);
    EXPECT_NEAR(run.app.now() - run.arrivedAt, 4.6, 3 * FRAME);
    EXPECT_EQ(shown->alpha(), 0);
    run.app.runUntil([&] { return shown->alpha() == 1; }, 5);
    // Two full rounds: 4 + 0.6 = 4.6 s to the second prompt, then 4 + 0.6 more gives 9.2 s.
    EXPECT_NEAR(run.app.now() - run.arrivedAt, 9.2, 4 * FRAME);
}

} // namespace
