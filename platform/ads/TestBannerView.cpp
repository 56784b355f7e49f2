/*
 * Plays a banner advert as a sprite on the app's own stage, holding a dark strip and a test
 * picture. Sizes and positions come in device pixels and are divided by pxPerPt_ for the stage.
 * Placing, showing, hiding and a successful load each record their state and call update, which
 * alone decides whether the sprite is on the stage, so these calls may come in any order.
 */
#include "platform/ads/TestBannerView.hpp"

#include "platform/ads/TestInterstitial.hpp"
#include "platform/ads/TestNetwork.hpp"
#include "platform/ads/TestPictures.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/Alert.hpp"

#include <algorithm>
#include <cmath>

namespace ads {

namespace {

constexpr std::uint32_t STRIP_COL = 0x212529;
constexpr double MIN_HEIGHT_PTS = 50;
constexpr double MIN_PHONE_HEIGHT_PTS = 32;
constexpr double MAX_HEIGHT_PTS = 90;
constexpr double PADDING_PTS = 4;

display::Stage* stage() {
    auto* engine = display::Engine::current();
    return engine ? engine->stage().get() : nullptr;
}

// Where a banner joins the stage: over everything the app draws, but under the full-screen
// advert and the dialogs that are showing.
int overlayIndex(const display::Stage& st) {
    const auto& children = st.children();
    for (int i = 0; i < int(children.size()); ++i) {
        const auto& child = children[std::size_t(i)];
        if (child->name() == TestInterstitial::SHEET_NAME ||
            dynamic_cast<const ui::Alert*>(child.get()))
            return i;
    }
    return int(children.size());
}

} // namespace

TestBannerView::TestBannerView(TestNetwork& network, const BannerSize& size, double loadDelay)
    : network_(network), loadDelay_(loadDelay) {
    if (auto* engine = display::Engine::current()) pxPerPt_ = engine->contentScaleFactor();
    widthPx_ = size.widthPx;
    // Adaptive: the network picks a height for the width, between a phone's and a
    // leaderboard's, and never more than a sixth of the screen's height.
    double widthPts = widthPx_ / pxPerPt_;
    // At 3 pixels a point, 1080 pixels are 360 points; an eighth is 45, raised to 50. A stage 240
    // points high allows only 40, giving 120 pixels. A height given by the caller skips all this.
    double adaptivePts = std::clamp(std::round(widthPts / 8), MIN_HEIGHT_PTS, MAX_HEIGHT_PTS);
    if (auto* st = stage())
        adaptivePts = std::min(adaptivePts,
                               std::max(MIN_PHONE_HEIGHT_PTS, std::round(st->stageHeight() / 6)));
    heightPx_ = size.heightPx ? *size.heightPx : adaptivePts * pxPerPt_;
    build();
}

// The stage may still hold the sprite as a child, so it would stay on screen after the view is
// gone.
TestBannerView::~TestBannerView() {
    sprite_->removeFromParent();
}

void TestBannerView::build() {
    double w = widthPx_ / pxPerPt_, h = heightPx_ / pxPerPt_;
    sprite_ = std::make_shared<display::Sprite>();
    sprite_->setName("test-network-banner");
    sprite_->addChild(std::make_shared<display::Quad>(w, h, STRIP_COL));
    auto picture = std::make_shared<display::Image>(network_.pictures().get(TestPictures::BANNER));
    // The picture is shrunk to fit inside the padding but never enlarged. A strip under 8 points
    // high makes the fit negative, hence the floor of 0. Centring comes after scaling because it
    // uses the displayed size.
    double fit = std::min(
        {1.0, (w - 2 * PADDING_PTS) / picture->width(), (h - 2 * PADDING_PTS) / picture->height()});
    picture->setScale(std::max(0.0, fit));
    picture->setPosition(std::round((w - picture->width()) / 2),
                         std::round((h - picture->height()) / 2));
    sprite_->addChild(picture);
}

void TestBannerView::placeAtBottom() {
    atBottom_ = true;
    update();
}

void TestBannerView::placeAt(double yPx) {
    atBottom_ = false;
    yPx_ = yPx;
    update();
}

void TestBannerView::load(const AdRequest&) {
    // A newer load makes the answer of an older one stale, and onLoadDone is then skipped. The
    // outcome is drawn now, in the order of the load calls, and the weak pointer lets the view go
    // away while the answer is pending.
    int generation = ++generation_;
    std::weak_ptr<TestBannerView> weak = weak_from_this();
    int outcome = network_.nextBannerOutcome();
    TestNetwork::later(loadDelay_, [weak, generation, outcome] {
        auto self = weak.lock();
        if (self && generation == self->generation_) self->onLoadDone(outcome);
    });
}

// An outcome of 0 is success; another value goes to the listener as the error code. A failure
// leaves hasAd_ alone, so an advert loaded earlier stays up.
void TestBannerView::onLoadDone(int outcome) {
    if (outcome == 0) {
        hasAd_ = true;
        update();
        if (listener_.onLoaded) listener_.onLoaded();
    } else if (listener_.onError) {
        listener_.onError(outcome);
    }
}

void TestBannerView::show() {
    shown_ = true;
    update();
}

void TestBannerView::hide() {
    shown_ = false;
    update();
}

void TestBannerView::update() {
    auto* st = stage();
    if (!st || !shown_ || !hasAd_) {
        sprite_->removeFromParent();
        return;
    }
    double w = widthPx_ / pxPerPt_, h = heightPx_ / pxPerPt_;
    double y = atBottom_ ? st->stageHeight() - h : yPx_ / pxPerPt_;
    sprite_->setPosition(std::round((st->stageWidth() - w) / 2), std::round(y));
    // The place among the stage's children is chosen only on joining; later updates just move the
    // sprite.
    if (sprite_->parent() != st) st->addChildAt(sprite_, overlayIndex(*st));
}

} // namespace ads
