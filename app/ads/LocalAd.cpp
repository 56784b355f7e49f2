/*
 * Gives a local banner its life cycle: it waits hidden for the asset pool, is laid out and begun
 * when AdMan puts it in the slot, and is ended when it leaves. An invisible button over the
 * picture catches touches, and its trigger is turned into onTap(), which subclasses fill in.
 * Layout has to precede onBegin(), which sizes the button from w and h.
 */
#include "app/ads/LocalAd.hpp"

#include "app/ads/AdMan.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Event.hpp"

LocalAd::LocalAd(const Rates& rates)
    : displayRates{{AdMan::AD_TYPE_BANNER, 0}, {AdMan::AD_TYPE_INTERSTITIAL, 0}} {
    for (const auto& [type, rate] : rates)
        displayRates[type] = rate;
    setVisible(false);
    // Called at once when the pool has already loaded.
    poolListener_ = AssetPool::ref().addLoadListener([this] { onAssetsLoaded(); });
}

LocalAd::~LocalAd() {
    // The pool's callback captures this banner, so it must not outlive it.
    AssetPool::ref().removeLoadListeners(poolListener_);
}

double LocalAd::rateFor(const std::string& adType) const {
    auto it = displayRates.find(adType);
    return it == displayRates.end() ? 0 : it->second;
}

void LocalAd::onAssetsLoaded() {
    isReady = true;
    hitBtn_ = std::make_shared<Btn>(HIT_BTN_TX, DispoHelper::AssetMans{}, "", std::nullopt,
                                    std::nullopt, std::nullopt, "C", HIT_BTN_NAME);
    DispoHelper::applyPivotPointPerc(*hitBtn_, 0, 0);
    hitBtn_->setPosition(0, 0);
    // Unseen, but it still takes the touches over the whole banner.
    hitBtn_->setAlpha(0);
    addChild(hitBtn_);
}

void LocalAd::layout(const std::string&) {}

void LocalAd::layoutPicture(const std::string& pictureTx, const std::string& adType) {
    // AdMan calls layout on every show; the flag keeps a second picture from being stacked on the
    // first.
    if ((!adType.empty() && adType != AdMan::AD_TYPE_BANNER) || laidOut_) return;
    laidOut_ = true;
    auto picture = std::make_shared<Img>(pictureTx);
    DispoHelper::applyPivotPointPerc(*picture, 0, 0);
    picture->setPosition(0, 0);
    addChild(picture);
    w = MathsUtils::round(picture->width());
    h = MathsUtils::round(picture->height());
}

void LocalAd::onBegin() {
    setVisible(true);
    if (hitBtn_) {
        hitBtn_->setWidth(w);
        hitBtn_->setHeight(h);
        addChild(hitBtn_); // to the top, over the picture
    }
    // Dropping the previous listener first means that two begins without an end still give one
    // onTap() per touch.
    removeEventListener(triggerListener_);
    triggerListener_ = addEventListener(display::Event::TRIGGERED,
                                        [this](display::Event& event) { onTriggered(event); });
}

void LocalAd::onTriggered(display::Event& event) {
    // Stopped before the name check, so triggers from other buttons inside the banner do not reach
    // the scene either.
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (from && from->name() == HIT_BTN_NAME) onTap();
}

void LocalAd::onTap() {}

void LocalAd::onEnd() {
    setVisible(false);
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
}
