#include "app/ads/LocalAd.hpp"

#include "app/display/Btn.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Stage.hpp"
#include "tests/support/PackStage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A banner that shows the pack's Numbrook picture and counts its taps.
class ProbeAd : public LocalAd {
public:
    int taps = 0;
    void layout(const std::string& adType) override {
        layoutPicture("localad-numbrook-bg", adType);
    }
    void onTap() override { ++taps; }
};

// A banner made before the global load, and the pack loaded after it; the stage counts
// every trigger that gets past a banner.
struct LocalAdTest : ::testing::Test {
    std::shared_ptr<ProbeAd> early = std::make_shared<ProbeAd>();
    std::optional<testsupport::PackStage> pack;
    int triggersOnStage = 0;

    LocalAdTest() {
        EXPECT_FALSE(early->isReady);
        EXPECT_FALSE(early->hitBtn());
        {
            auto gone = std::make_shared<ProbeAd>(); // dropped before the load: never called
        }
        pack.emplace();
        pack->stage().addEventListener(display::Event::TRIGGERED,
                                       [this](display::Event&) { ++triggersOnStage; });
    }
    // Laid out, at (192, 600) on the stage, begun.
    void show(LocalAd& ad) {
        ad.layout("banner");
        ad.setPosition(192, 600);
        pack->stage().addChild(ad.sharedPtr());
        ad.onBegin();
    }
};

} // namespace

TEST_F(LocalAdTest, ReadyWithAnInvisibleHitButtonOnceThePoolHasLoaded) {
    auto late = std::make_shared<ProbeAd>();
    for (const auto& ad : {early, late}) {
        EXPECT_TRUE(ad->isReady);
        EXPECT_FALSE(ad->visible());
        const auto& btn = ad->hitBtn();
        ASSERT_TRUE(btn);
        EXPECT_EQ(btn->parent(), ad.get());
        EXPECT_EQ(btn->name(), "common-btn");
        EXPECT_EQ(btn->textureName(), "localad-common-btn");
        EXPECT_EQ(btn->pivotX(), 0);
        EXPECT_EQ(btn->pivotY(), 0);
        EXPECT_EQ(btn->x(), 0);
        EXPECT_EQ(btn->y(), 0);
        EXPECT_EQ(btn->alpha(), 0);
        EXPECT_TRUE(btn->touchable());
    }
}

TEST_F(LocalAdTest, LaysOutItsPictureOnceAndOnlyForABanner) {
    early->layout("interstitial");
    EXPECT_EQ(early->numChildren(), 1);
    EXPECT_EQ(early->w, 0);
    early->layout(""); // no type: a banner
    ASSERT_EQ(early->numChildren(), 2);
    auto picture = early->getChildAt(1);
    EXPECT_EQ(picture->name(), "localad-numbrook-bg");
    EXPECT_EQ(picture->getBounds(early.get()), (display::Rectangle{0, 0, 640, 100}));
    EXPECT_EQ(early->w, 640);
    EXPECT_EQ(early->h, 100);
    early->layout("banner");
    EXPECT_EQ(early->numChildren(), 2);
}

TEST_F(LocalAdTest, ItsButtonCoversTheBannerAndNoTriggerGetsPastIt) {
    show(*early);
    EXPECT_TRUE(early->visible());
    EXPECT_EQ(early->getChildAt(early->numChildren() - 1), early->hitBtn()) << "on top";
    EXPECT_EQ(early->hitBtn()->getBounds(early.get()), (display::Rectangle{0, 0, 640, 100}));
    pack->tap(192 + 620, 600 + 90); // the far corner of the picture
    EXPECT_EQ(early->taps, 1);
    // Another button in the banner is stopped too, but it is not the banner's tap.
    auto other = early->addChild(std::make_shared<Btn>("localad-common-btn"));
    other->setPosition(0, 0);
    other->setPivot(0, 0);
    pack->tap(192 + 10, 600 + 10);
    EXPECT_EQ(early->taps, 1);
    EXPECT_EQ(triggersOnStage, 0);

    early->onEnd();
    EXPECT_FALSE(early->visible());
    pack->tap(192 + 320, 600 + 50);
    EXPECT_EQ(early->taps, 1);
}
