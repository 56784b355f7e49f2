/*
 * Works like BrimwellAd with its own picture and link; the tap goes through the navigator, which
 * puts the parent gate first.
 */
#include "content/ads/NumbrookAd.hpp"

#include "app/core/Navi.hpp"
#include "content/Config.hpp"

NumbrookAd::NumbrookAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& NumbrookAd::storeURL() const {
    return Config::NUMBROOK_STORE_URL;
}

void NumbrookAd::layout(const std::string& adType) {
    layoutPicture(PICTURE_TX, adType);
}

void NumbrookAd::onTap() {
    Navi::ref().openURLWithParentGate(storeURL());
}
