#include "content/ads/BrimwellAd.hpp"

#include "content/Config.hpp"

BrimwellAd::BrimwellAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& BrimwellAd::storeURL() const {
    return Config::BRIMWELL_STORE_URL;
}
