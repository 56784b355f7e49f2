#pragma once
#include "app/ads/LocalAd.hpp"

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
    AdMan(const AdMan&) = delete;
    AdMan& operator=(const AdMan&) = delete;

    // Registration order is the order of the banner draw.
    void registerLocalAd(std::shared_ptr<LocalAd> localAd);
    const std::vector<std::shared_ptr<LocalAd>>& localAds() const { return localAds_; }

    bool isEnabled() const { return isEnabled_; }

private:
    AdMan() = default;

    bool isEnabled_ = false;
    std::vector<std::shared_ptr<LocalAd>> localAds_;
};
