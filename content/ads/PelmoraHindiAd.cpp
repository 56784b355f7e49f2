#include "content/ads/PelmoraHindiAd.hpp"

#include "content/Config.hpp"

PelmoraHindiAd::PelmoraHindiAd(const Rates& displayRates) : LocalAd(displayRates) {}

const std::string& PelmoraHindiAd::storeURL() const {
    return Config::APP_STORE_URL_ANDROID;
}
