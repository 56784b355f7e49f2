/*
 * Takes a full-screen advert through load, show and close. A load draws its outcome from the
 * network at once but reports it after a delay; a successful one allows a single show, which puts
 * a sheet on the stage and claims the back key. The close button and the back key both end in
 * close(), which undoes the two and reports the dismissal later. The sheet pointer doubles as the
 * showing flag. Callbacks hold weak pointers, so the object must be owned by a shared_ptr.
 */
#include "platform/ads/TestInterstitial.hpp"

#include "platform/ads/TestNetwork.hpp"
#include "platform/ads/TestPictures.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace ads {

namespace {

constexpr std::uint32_t SHEET_COL = 0x1B1E2B;
constexpr double PICTURE_SHARE = 0.86;
constexpr double CLOSE_MARGIN_PTS = 12;
constexpr double DISMISS_DELAY = 0.1;

} // namespace

TestInterstitial::TestInterstitial(TestNetwork& network, double loadDelay)
    : network_(network), loadDelay_(loadDelay) {}

TestInterstitial::~TestInterstitial() {
    // An advert released while showing takes its sheet along and reports no dismissal. The runtime
    // may already be gone by then.
    if (sheet_) sheet_->removeFromParent();
    if (backKey_ && runtime::Runtime::exists()) runtime::Runtime::ref().removeListener(backKey_);
}

void TestInterstitial::load(const AdRequest&) {
    loaded_ = false;
    // A newer load raises the number, so the pending answer of an earlier load no longer matches
    // and is dropped. Both loads still use up an outcome.
    int generation = ++generation_;
    int outcome = network_.nextInterstitialOutcome();
    std::weak_ptr<TestInterstitial> weak = weak_from_this();
    TestNetwork::later(loadDelay_, [weak, generation, outcome] {
        auto self = weak.lock();
        if (self && generation == self->generation_) self->onLoadDone(outcome);
    });
}

void TestInterstitial::onLoadDone(int outcome) {
    loaded_ = outcome == 0;
    if (loaded_) {
        if (listener_.onLoaded) listener_.onLoaded();
    } else if (listener_.onError) {
        listener_.onError(outcome);
    }
}

void TestInterstitial::show() {
    auto* engine = display::Engine::current();
    if (!loaded_ || isShowing() || !engine) return;
    loaded_ = false; // each advert shows once
    auto& stage = *engine->stage();
    sheet_ = buildSheet(stage.stageWidth(), stage.stageHeight());
    stage.addChild(sheet_);
    std::weak_ptr<TestInterstitial> weak = weak_from_this();
    backKey_ = runtime::Runtime::ref().onBackKey(
        [weak] {
            auto self = weak.lock();
            if (!self || !self->isShowing()) return false;
            self->close();
            return true;
        },
        true);
}

std::shared_ptr<display::Sprite> TestInterstitial::buildSheet(double w, double h) {
    auto sheet = std::make_shared<display::Sprite>();
    sheet->setName(SHEET_NAME);
    sheet->addChild(std::make_shared<display::Quad>(w, h, SHEET_COL));
    auto picture =
        std::make_shared<display::Image>(network_.pictures().get(TestPictures::INTERSTITIAL));
    // The smaller ratio keeps the whole picture within 86% of both sides: a 600 by 500 picture on
    // a 320 by 480 stage gets min(0.459, 0.826), so it is drawn about 275 by 229.
    double fit =
        std::min(w * PICTURE_SHARE / picture->width(), h * PICTURE_SHARE / picture->height());
    picture->setScale(fit);
    picture->setPosition(std::round((w - picture->width()) / 2),
                         std::round((h - picture->height()) / 2));
    sheet->addChild(picture);
    auto closeBtn = std::make_shared<display::Button>(network_.pictures().get(TestPictures::CLOSE));
    closeBtn->setName(TestPictures::CLOSE);
    closeBtn->setPosition(w - closeBtn->width() - CLOSE_MARGIN_PTS, CLOSE_MARGIN_PTS);
    sheet->addChild(closeBtn);
    std::weak_ptr<TestInterstitial> weak = weak_from_this();
    // The button's event is caught on its way up and stopped here, so listeners above the sheet do
    // not see it.
    sheet->addEventListener(display::Event::TRIGGERED, [weak](display::Event& e) {
        e.stopPropagation();
        if (auto self = weak.lock()) self->close();
    });
    return sheet;
}

void TestInterstitial::close() {
    // A second close finds no sheet and returns, so one showing gives at most one dismissal.
    if (!sheet_) return;
    sheet_->removeFromParent();
    sheet_.reset();
    runtime::Runtime::ref().removeListener(backKey_);
    backKey_ = 0;
    std::weak_ptr<TestInterstitial> weak = weak_from_this();
    TestNetwork::later(DISMISS_DELAY, [weak] {
        auto self = weak.lock();
        if (self && self->listener_.onDismissed) self->listener_.onDismissed();
    });
}

} // namespace ads
