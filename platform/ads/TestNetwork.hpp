#pragma once
#include "platform/ads/AdClient.hpp"
#include "platform/ads/TestNetworkBehaviour.hpp"
#include "platform/ads/TestPictures.hpp"
#include "platform/runtime/Singleton.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace ads {

// A local ad network without network traffic: banners and interstitials are labelled test
// pictures drawn over the app, the consent form is a modal dialog, and every answer arrives
// on the runtime's queue after a delay like a real network's. What it does is set by its
// behaviour: the run option --ads, or a test.
// Never destroyed in a run: views it made may be released after the runtime has gone.
class TestNetwork : public AdClient, public runtime::Singleton<TestNetwork, true> {
public:
    static inline const std::string STORE = "ads-test-network";
    static inline const std::string CONSENT_FIELD = "consent";

    using Singleton::ref;
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    // Taken from --ads when the runtime has options; a test may change it before use.
    TestNetworkBehaviour& behaviour() { return behaviour_; }

    bool isSupported() const override;
    bool supportsInterstitials() const override;
    PlayServices checkPlayServices() const override;
    void showPlayServicesErrorDialog() override;
    void setRequestConfiguration(const RequestConfiguration& config) override;
    void initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& unitId,
                                                 const BannerSize& size) override;
    void requestConsentInfoUpdate(const ConsentRequest& request, std::function<void()> onSuccess,
                                  std::function<void(int)> onFailure) override;
    bool isConsentFormAvailable() const override;
    ConsentStatus consentStatus() const override;
    void loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                         std::function<void(int)> onFailure) override;
    void resetConsent() override;

    // What the network was told, for tests and the log.
    const std::optional<RequestConfiguration>& requestConfiguration() const { return config_; }
    const std::optional<ConsentRequest>& lastConsentRequest() const { return consentRequest_; }
    int bannerLoads() const { return bannerLoads_; }
    int interstitialLoads() const { return interstitialLoads_; }
    int playServicesDialogs() const { return playServicesDialogs_; }

    // Runs `fn` on the runtime's queue after `seconds` (nothing without a runtime).
    static void later(double seconds, std::function<void()> fn);
    // The outcome of the next banner or interstitial load: 0 fills, else an error code.
    int nextBannerOutcome();
    int nextInterstitialOutcome();
    TestPictures& pictures() { return pictures_; }
    // Keeps the form's answer for later launches.
    void keepConsent(bool personalised);

private:
    friend class runtime::Singleton<TestNetwork, true>;
    TestNetwork();

    TestNetworkBehaviour behaviour_;
    TestPictures pictures_;
    std::optional<RequestConfiguration> config_;
    std::optional<ConsentRequest> consentRequest_;
    bool initialized_ = false;
    bool consentUpdated_ = false;
    int bannerLoads_ = 0;
    int interstitialLoads_ = 0;
    int playServicesDialogs_ = 0;
};

} // namespace ads
