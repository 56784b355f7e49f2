/*
 * Ties one picture to one store link: the base class lays out the picture, and a tap hands the
 * link to the navigator.
 */
#include "content/ads/BrimwellAd.hpp"

#include "app/core/Navi.hpp"
#include "content/Config.hpp"

BrimwellAd::BrimwellAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& BrimwellAd::storeURL() const {
    return Config::BRIMWELL_STORE_URL;
}

void BrimwellAd::layout(const std::string& adType) {
    layoutPicture(PICTURE_TX, adType);
}

void BrimwellAd::onTap() {
    Navi::ref().openURLWithParentGate(storeURL());
}
