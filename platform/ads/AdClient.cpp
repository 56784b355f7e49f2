#include "platform/ads/AdClient.hpp"

#include "platform/ads/TestNetwork.hpp"

namespace ads {

AdClient& AdClient::ref() {
    // No ad network is reachable from this platform: the local test network serves.
    return TestNetwork::ref();
}

} // namespace ads
