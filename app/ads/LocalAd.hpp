#pragma once
#include "platform/display/Sprite.hpp"

#include <map>
#include <string>

// A local promotion banner: a picture that opens a store page behind the parental gate.
// Hidden while not shown; it can only be shown once the global pool has loaded.
class LocalAd : public display::Sprite {
public:
    using Rates = std::map<std::string, double, std::less<>>;

    // Every entry of the rates is copied over "banner" 0 and "interstitial" 0.
    explicit LocalAd(const Rates& displayRates = {});

    bool isReady = false;
    Rates displayRates;
    double w = 0;
    double h = 0;

    // The share of the draw for an ad type; 0 for a type the banner has no rate for.
    double rateFor(const std::string& adType) const;

    virtual void onAssetsLoaded();
    // Builds the art for an ad type (empty "" for none); nothing in the base.
    virtual void layout(const std::string& adType = {});
    virtual void onBegin();
    virtual void onTap();
    virtual void onEnd();
};
