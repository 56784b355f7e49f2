#pragma once
#include "app/ads/LocalAd.hpp"

// The banner for the app Brimwell.
class BrimwellAd : public LocalAd {
public:
    static inline const std::string PICTURE_TX = "localad-brimwell-bg";

    explicit BrimwellAd(const Rates& displayRates = {});

    // The store page that a tap opens behind the parental gate.
    const std::string& storeURL() const;

    // The picture, at the banner's first layout for a banner.
    void layout(const std::string& adType = {}) override;
    // The gate shows the navigator's English texts in either interface language.
    void onTap() override;
};
