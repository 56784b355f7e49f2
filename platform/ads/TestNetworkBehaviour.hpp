#pragma once
#include "platform/ads/AdTypes.hpp"

#include <string>
#include <vector>

namespace ads {

// What the local test network does. Load outcomes are taken in turn, the last one repeating:
// 0 fills, any other number fails with that error code (3 is no fill).
struct TestNetworkBehaviour {
    bool supported = true;
    bool interstitialsSupported = true;
    PlayServices playServices = PlayServices::Available;
    // Whether a user without a kept answer must be asked.
    bool consentRequired = false;
    bool consentUpdateFails = false;
    bool consentFormAvailable = true;
    bool consentFormLoadFails = false;
    std::vector<int> bannerOutcomes{0};
    std::vector<int> interstitialOutcomes{0};
    // Seconds a banner load takes; the start, the consent steps and interstitials scale from it.
    double delay = 0.8;

    // "key=value,key=value", or "off". Throws std::invalid_argument saying what is wrong.
    static TestNetworkBehaviour parse(const std::string& text);
};

} // namespace ads
