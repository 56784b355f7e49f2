#pragma once
#include "app/ads/LocalAd.hpp"
#include "platform/display/Rectangle.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The door to advertising: starts the client, runs the consent flow the splash asks for, owns
// the banner slot at the bottom of the module menu pages and paces interstitials by counted
// page loads. Every call is safe while adverts are off.
class AdMan {
public:
    static inline const std::string AD_TYPE_BANNER = "banner";
    static inline const std::string AD_TYPE_INTERSTITIAL = "interstitial";

    static AdMan& ref();
    // Tests only: drops the instance; the next ref() makes a fresh one.
    static void resetForTests();
    AdMan(const AdMan&) = delete;
    AdMan& operator=(const AdMan&) = delete;

    // Registration order is the order of the banner draw.
    void registerLocalAd(std::shared_ptr<LocalAd> localAd);
    const std::vector<std::shared_ptr<LocalAd>>& localAds() const { return localAds_; }

    bool isEnabled() const { return isEnabled_; }

    // -1: the form has not loaded (it shows by itself when it does; the callback is dropped);
    // 0: no form is needed or adverts are off; 1: the form is showing and
    // `consentFormDismissCallback` runs once when it is dismissed.
    int presentConsentFormIfRequired(std::function<void()> consentFormDismissCallback = nullptr);
    void preloadConsentForm();
    void resetConsent();

    // Fill the banner slot and answer the filled size at (0, 0) in stage points (zero when
    // banners are off).
    display::Rectangle showBannerAtBottom();
    display::Rectangle showBannerAtBottomWithOffsetY(double offsetY);
    display::Rectangle showBannerAtTop(std::optional<double> width = std::nullopt,
                                       std::optional<double> height = std::nullopt);
    display::Rectangle showBannerAtY(double y);
    void hideBanner();
    double getBannerHeight() const;
    void setBannerOffsetFromBottom(double offsetY);
    double iPhoneSafeAreaBottomHeight() const;

    // Interstitial pacing: Home starts the tracking; the scenes count and then ask.
    void beginTrackingPageLoads();
    void incrementPageCounter();
    bool manuallyLaunchInterstitialIfNeeded();
    bool launchInterstitial();

    int pageLoadCounter() const { return pageLoadCounter_; }
    bool bannerVisibleState() const { return bannerVisibleState_; }
    bool trackingPageLoads() const { return trackingPageLoads_; }
    bool everLaunchedInterstitial() const { return everLaunchedInterstitial_; }

private:
    AdMan() = default;

    bool isEnabled_ = false;
    bool bannerVisibleState_ = false;
    bool trackingPageLoads_ = false;
    int pageLoadCounter_ = 0;
    bool everLaunchedInterstitial_ = false;
    std::vector<std::shared_ptr<LocalAd>> localAds_;
};
