#include "app/ads/LocalAd.hpp"

#include "app/ads/AdMan.hpp"
#include "content/AssetPool.hpp"

LocalAd::LocalAd(const Rates& rates)
    : displayRates{{AdMan::AD_TYPE_BANNER, 0}, {AdMan::AD_TYPE_INTERSTITIAL, 0}} {
    for (const auto& [type, rate] : rates)
        displayRates[type] = rate;
    setVisible(false);
    // Called at once when the pool has already loaded.
    poolListener_ = AssetPool::ref().addLoadListener([this] { onAssetsLoaded(); });
}

LocalAd::~LocalAd() {
    AssetPool::ref().removeLoadListeners(poolListener_);
}

double LocalAd::rateFor(const std::string& adType) const {
    auto it = displayRates.find(adType);
    return it == displayRates.end() ? 0 : it->second;
}

void LocalAd::onAssetsLoaded() {
    isReady = true;
}

void LocalAd::layout(const std::string&) {}

void LocalAd::onBegin() {
    setVisible(true);
}

void LocalAd::onTap() {}

void LocalAd::onEnd() {
    setVisible(false);
}
