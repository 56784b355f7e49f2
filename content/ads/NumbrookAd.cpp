#include "content/ads/NumbrookAd.hpp"

#include "content/Config.hpp"

NumbrookAd::NumbrookAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& NumbrookAd::storeURL() const {
    return Config::NUMBROOK_STORE_URL;
}
