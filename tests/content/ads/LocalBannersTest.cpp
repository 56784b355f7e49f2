/*
 * Puts three local banner ads on a stage with the asset pack and follows a tap through the
 * parental gate to the opened store page. banners() pairs a maker for each ad with the picture,
 * address and colour expected of it. The fixture lays an ad out, finds the alert held by Navi's
 * outside links and closes it by button label. An ad is put on the stage and begun before it is
 * tapped, and each round removes it so that the next one stands alone.
 */
#include "app/core/Navi.hpp"
#include "app/display/Btn.hpp"
#include "content/Config.hpp"
#include "content/ads/BrimwellAd.hpp"
#include "content/ads/NumbrookAd.hpp"
#include "content/ads/PelmoraHindiAd.hpp"
#include "content/managers/LangMan.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/PackStage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Banner {
    // A maker instead of an ad, so each show() gets a fresh object and the table itself builds
    // none.
    std::function<std::shared_ptr<LocalAd>()> make;
    std::string picture;
    std::string url;
    std::uint32_t rgb; // the picture's inner colour
};

std::vector<Banner> banners() {
    return {{[] { return std::make_shared<BrimwellAd>(); }, "localad-brimwell-bg",
             Config::BRIMWELL_STORE_URL, 0x51CF66},
            {[] { return std::make_shared<NumbrookAd>(); }, "localad-numbrook-bg",
             Config::NUMBROOK_STORE_URL, 0x339AF0},
            {[] { return std::make_shared<PelmoraHindiAd>(); }, "localad-pelhin-bg",
             Config::APP_STORE_URL_ANDROID, 0xFF922B}};
}

struct LocalBanners : ::testing::Test {
    // Members are built in declaration order, so the pack is ready before Navi is asked for its
    // links.
    testsupport::PackStage pack;
    OutsideLinks& links = Navi::ref().outsideLinks();

    // Laid out as a banner at the bottom centre of the stage, and begun.
    std::shared_ptr<LocalAd> show(const Banner& b) {
        auto ad = b.make();
        ad->layout("banner");
        // The size is read after layout: a 640 x 100 banner lands at x = (1024 - 640) / 2 = 192
        // and y = 768 - 100 = 668.
        ad->setPosition((1024 - ad->w) / 2, 768 - ad->h);
        pack.stage().addChild(ad);
        ad->onBegin();
        return ad;
    }
    // A fatal check leaves this helper but not the test that called it, so a missing alert or
    // button is reported and the test goes on.
    void answer(const std::string& label) {
        auto alert = links.alert();
        ASSERT_TRUE(alert);
        for (int i = 0; i < alert->numButtons(); ++i)
            if (alert->buttonInfoAt(i).label == label) return alert->close(i);
        FAIL() << "no button " << label;
    }
    // The gate must be open, since its pointer is used unchecked.
    std::string wrongAnswer() const {
        for (const auto& option : links.parentalGate()->options())
            if (option != links.parentalGate()->answer()) return option;
        return "";
    }
    static const std::string& opened() { return runtime::Runtime::ref().lastOpenedURL(); }
};

} // namespace

TEST_F(LocalBanners, EachShowsItsPictureFromThePool) {
    for (const Banner& b : banners()) {
        auto ad = show(b);
        EXPECT_EQ(ad->getChildAt(0)->name(), b.picture) << "under the hit button";
        EXPECT_EQ(ad->w, 640);
        EXPECT_EQ(ad->h, 100);
        pack.screen->draw();
        // Point (460, 90) of the picture, moved by the banner's corner (192, 668).
        std::uint32_t seen = pack.screen->rgbAtPoint(192 + 460, 668 + 90);
        EXPECT_TRUE(testsupport::colorsNear(seen, b.rgb, 3))
            << b.picture << " " << testsupport::hexColor(seen);
        if (b.picture == "localad-pelhin-bg") pack.shot("local-banner");
        ad->removeFromParent();
    }
}

// In Hindi too, the gate asks in English.
TEST_F(LocalBanners, ATapAsksTheGateAndOnlyTheRightAnswerOpensTheStorePage) {
    LangMan::ref().setPrefLangKey("hin");
    for (const Banner& b : banners()) {
        auto ad = show(b);
        // The banner's centre: 192 + 320 and 668 + 50.
        pack.tap(512, 718);
        ASSERT_TRUE(links.parentalGate()) << b.picture;
        EXPECT_EQ(links.pendingURL(), b.url);
        EXPECT_EQ(links.alert()->titleField()->text(), "Ask an adult for help");
        if (b.picture == "localad-brimwell-bg") pack.shot("local-banner-gate");
        answer(wrongAnswer());
        // The last opened address may still be an earlier banner's, so it is compared with this
        // one instead of being expected empty.
        EXPECT_NE(opened(), b.url);
        // The wrong answer closed the alert, so a second tap is needed, and the answer is read
        // from the gate that is open then.
        pack.tap(512, 718);
        answer(links.parentalGate()->answer());
        EXPECT_EQ(opened(), b.url);
        ad->onEnd();
        ad->removeFromParent();
    }
}
