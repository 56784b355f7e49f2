#pragma once
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <map>
#include <string>

// A local promotion banner: a picture that opens a store page behind the parental gate.
// Hidden while not shown; it can only be shown once the global pool has loaded.
class LocalAd : public display::Sprite {
public:
    using Rates = std::map<std::string, double, std::less<>>;

    // Every entry of the rates is copied over "banner" 0 and "interstitial" 0.
    explicit LocalAd(const Rates& displayRates = {});
    ~LocalAd() override;

    bool isReady = false;
    Rates displayRates;
    double w = 0;
    double h = 0;

    // The share of the draw for an ad type; 0 for a type the banner has no rate for.
    double rateFor(const std::string& adType) const;

    // Not virtual: it may run inside the constructor, when the pool has already loaded.
    void onAssetsLoaded();
    // Builds the art for an ad type (empty "" for none); nothing in the base.
    virtual void layout(const std::string& adType = {});
    virtual void onBegin();
    virtual void onTap();
    virtual void onEnd();

private:
    // The pool's listener for this banner; dropped with the banner.
    std::uint64_t poolListener_ = 0;
};
