#include "app/ads/AdMan.hpp"

#include <stdexcept>
#include <utility>

namespace {
// Never destroyed: the banners are display objects and may outlive the frame clock.
AdMan* instance = nullptr;
} // namespace

AdMan& AdMan::ref() {
    if (!instance) instance = new AdMan;
    return *instance;
}

void AdMan::resetForTests() {
    delete std::exchange(instance, nullptr);
}

void AdMan::registerLocalAd(std::shared_ptr<LocalAd> localAd) {
    if (!localAd) throw std::invalid_argument("AdMan.registerLocalAd: no banner");
    localAds_.push_back(std::move(localAd));
}

int AdMan::presentConsentFormIfRequired(std::function<void()>) {
    // The client is not started (isEnabled_ stays false): no form to wait for.
    return 0;
}

void AdMan::preloadConsentForm() {}

void AdMan::resetConsent() {}

display::Rectangle AdMan::showBannerAtBottom() {
    return {};
}

display::Rectangle AdMan::showBannerAtBottomWithOffsetY(double) {
    return {};
}

display::Rectangle AdMan::showBannerAtTop(std::optional<double>, std::optional<double>) {
    return {};
}

display::Rectangle AdMan::showBannerAtY(double) {
    return {};
}

void AdMan::hideBanner() {
    bannerVisibleState_ = false;
}

double AdMan::getBannerHeight() const {
    return 0;
}

void AdMan::setBannerOffsetFromBottom(double) {}

double AdMan::iPhoneSafeAreaBottomHeight() const {
    return 0;
}

void AdMan::beginTrackingPageLoads() {
    trackingPageLoads_ = true;
}

void AdMan::incrementPageCounter() {
    ++pageLoadCounter_;
}

bool AdMan::manuallyLaunchInterstitialIfNeeded() {
    return false;
}

bool AdMan::launchInterstitial() {
    return true;
}
