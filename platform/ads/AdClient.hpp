#pragma once
#include "platform/ads/AdTypes.hpp"

#include <functional>
#include <memory>
#include <string>

namespace ads {

class BannerView;
class ConsentForm;
class InterstitialAd;

// The advertising client of one ad network with its consent form. Every callback arrives
// later on the runtime's queue, never inside the call that asked for it.
class AdClient {
public:
    // The platform's client.
    static AdClient& ref();
    virtual ~AdClient() = default;

    virtual bool isSupported() const = 0;
    virtual bool supportsInterstitials() const = 0;
    virtual PlayServices checkPlayServices() const = 0;
    virtual void showPlayServicesErrorDialog() = 0;

    virtual void setRequestConfiguration(const RequestConfiguration& config) = 0;
    virtual void initialize(std::function<void()> onInitialized) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId,
                                                         const BannerSize& size) = 0;

    virtual void requestConsentInfoUpdate(const ConsentRequest& request,
                                          std::function<void()> onSuccess,
                                          std::function<void(int errorCode)> onFailure) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual void loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                                 std::function<void(int errorCode)> onFailure) = 0;
    // Forgets the kept answer.
    virtual void resetConsent() = 0;
};

} // namespace ads
