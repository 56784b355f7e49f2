#pragma once
#include "app/ads/LocalAd.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The door to advertising. For now it holds the registered local banners; the client is not
// started, so adverts stay off for the run.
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

    // -1: the form has not loaded (it shows by itself when it does); 0: no form is needed or
    // adverts are off; 1: the form is showing and `consentFormDismissCallback` runs once when
    // it is dismissed. Adverts are not started yet, so this answers 0.
    int presentConsentFormIfRequired(std::function<void()> consentFormDismissCallback = nullptr);

private:
    AdMan() = default;

    bool isEnabled_ = false;
    std::vector<std::shared_ptr<LocalAd>> localAds_;
};
