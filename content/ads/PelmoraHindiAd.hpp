#pragma once
#include "app/ads/LocalAd.hpp"

// The banner for this app's own store page.
class PelmoraHindiAd : public LocalAd {
public:
    static inline const std::string PICTURE_TX = "localad-pelhin-bg";

    explicit PelmoraHindiAd(const Rates& displayRates = {});

    // The store page that a tap opens behind the parental gate.
    const std::string& storeURL() const;
};
