/*
 * Advertises the app itself with the same two steps as the other local banners, taking its link
 * from the Android store setting.
 */
#include "content/ads/PelmoraHindiAd.hpp"

#include "app/core/Navi.hpp"
#include "content/Config.hpp"

PelmoraHindiAd::PelmoraHindiAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& PelmoraHindiAd::storeURL() const {
    return Config::APP_STORE_URL_ANDROID;
}

void PelmoraHindiAd::layout(const std::string& adType) {
    layoutPicture(PICTURE_TX, adType);
}

void PelmoraHindiAd::onTap() {
    Navi::ref().openURLWithParentGate(storeURL());
}
