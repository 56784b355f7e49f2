#pragma once
#include "app/ads/LocalAd.hpp"
#include "platform/ads/AdTypes.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/Singleton.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ads {
class AdClient;
class BannerView;
class ConsentForm;
class InterstitialAd;
} // namespace ads

// The door to advertising: starts the client, runs the consent flow the splash asks for, owns
// the banner slot at the bottom of the module menu pages and paces interstitials by counted
// page loads. Every call is safe while adverts are off.
// Never destroyed in a run: the banners are display objects and may outlive the frame clock,
// and the client's callbacks hold this manager.
class AdMan : public runtime::Singleton<AdMan, true> {
public:
    static inline const std::string AD_TYPE_BANNER = "banner";
    static inline const std::string AD_TYPE_INTERSTITIAL = "interstitial";

    // The switches and thresholds, taken from Config by the first ref().
    struct Settings {
        bool adsEnabled;
        bool bannersEnabled;
        bool interstitialsEnabled;
        int pageLoadsPerFirstInterstitial;
        int pageLoadsPerInterstitial;
        bool autoIncrementPageCounter;
        bool autoLaunchInterstitial;
        bool childDirected;
        std::string maxContentRating;
        bool tagForUnderAgeOfConsent;
        bool consentDebug;
        std::vector<std::string> consentTestDeviceIds;
        std::vector<std::string> testDeviceIds;
        std::string bannerUnitId;
        std::string interstitialUnitId;
    };
    // What the first ref() will use; a test may change it before that call.
    static Settings& startSettings();
    static Settings configSettings();

    // Tests only: drops the instance and the start settings; the next ref() makes a fresh one.
    static void resetForTests();
    AdMan(const AdMan&) = delete;
    AdMan& operator=(const AdMan&) = delete;

    // Registration order is the order of the banner draw.
    void registerLocalAd(std::shared_ptr<LocalAd> localAd);
    const std::vector<std::shared_ptr<LocalAd>>& localAds() const { return localAds_; }

    bool isEnabled() const { return isEnabled_; }

    // -1: the form has not loaded (it shows by itself when it does; the callback is dropped);
    // 0: no form is needed or adverts are off; 1: the form is showing and
    // `consentFormDismissCallback` runs once when it is dismissed.
    int presentConsentFormIfRequired(std::function<void()> consentFormDismissCallback = nullptr);
    void preloadConsentForm();
    void resetConsent();

    // Fill the banner slot and answer the filled size at (0, 0) in stage points (zero when
    // banners are off). "Raised" offsets move the banner up.
    display::Rectangle showBannerAtBottom();
    display::Rectangle showBannerAtBottomWithOffsetY(double offsetY);
    display::Rectangle showBannerAtTop(std::optional<double> width = std::nullopt,
                                       std::optional<double> height = std::nullopt);
    display::Rectangle showBannerAtY(double y);
    void hideBanner();
    double getBannerHeight() const;
    void setBannerOffsetFromBottom(double offsetY);
    double iPhoneSafeAreaBottomHeight() const;

    // Interstitial pacing: Home starts the tracking; the scenes count and then ask.
    void beginTrackingPageLoads();
    void incrementPageCounter();
    bool manuallyLaunchInterstitialIfNeeded();
    bool launchInterstitial();

    // The banner draw's random numbers in [0, 1); seeded from the device unless set.
    void setRandomSource(std::function<double()> random) { random_ = std::move(random); }
    void seedRandom(unsigned seed);

    int pageLoadCounter() const { return pageLoadCounter_; }
    bool bannerVisibleState() const { return bannerVisibleState_; }
    bool trackingPageLoads() const { return trackingPageLoads_; }
    bool everLaunchedInterstitial() const { return everLaunchedInterstitial_; }
    bool lastInterstitialLoadReturnedNoFillError3() const { return lastNoFill_; }
    bool consentInfoUpdatedOK() const { return consentInfoUpdatedOK_; }
    bool consentFormLoadedOK() const { return consentFormLoadedOK_; }
    bool presentConsentFormOnLoad() const { return presentConsentFormOnLoad_; }
    const std::shared_ptr<LocalAd>& localAdInSlot() const { return localAdInSlot_; }
    const std::shared_ptr<ads::BannerView>& networkBanner() const { return networkBanner_; }
    const std::shared_ptr<ads::InterstitialAd>& interstitial() const { return interstitial_; }

private:
    // Where a show puts the banner: bottom-aligned (raised by -offset) or with its top at y.
    struct Placement {
        bool bottom = true;
        double y = 0;
        double offset = 0;
        std::optional<double> width;
        std::optional<double> height;
    };

    friend class runtime::Singleton<AdMan, true>;
    AdMan();
    ads::AdClient& client() const;
    void start();
    void configureRequests();
    void onInitialized();
    void createInterstitial();
    void preloadInterstitial();
    ads::AdRequest request() const;
    void requestConsentInfoUpdate();
    void onConsentFormLoaded(std::shared_ptr<ads::ConsentForm> form);
    int presentConsentForm(std::function<void()> onDismissed);
    bool interstitialDue() const;
    void onSceneArrived();

    display::Rectangle fillBanner(Placement placement);
    std::shared_ptr<LocalAd> drawLocalAd();
    display::Rectangle showLocalAd(const std::shared_ptr<LocalAd>& ad, const Placement& p);
    display::Rectangle showNetworkBanner(const Placement& p);
    void createNetworkBanner(const Placement& p);
    void onNetworkBannerLoaded();
    void endLocalAdInSlot();

    Settings settings_;
    std::function<double()> random_;
    bool started_ = false;
    bool initialized_ = false;
    bool isEnabled_ = false;
    std::string bannerUnitId_;
    std::string interstitialUnitId_;
    std::shared_ptr<ads::InterstitialAd> interstitial_;
    bool lastNoFill_ = false;
    std::shared_ptr<ads::BannerView> networkBanner_;
    bool bannerVisibleState_ = false;
    std::shared_ptr<LocalAd> localAdInSlot_;
    std::vector<std::shared_ptr<LocalAd>> localAds_;
    bool trackingPageLoads_ = false;
    int pageLoadCounter_ = 0;
    bool everLaunchedInterstitial_ = false;
    bool consentInfoUpdatedOK_ = false;
    bool consentFormLoadedOK_ = false;
    bool presentConsentFormOnLoad_ = false;
    std::shared_ptr<ads::ConsentForm> consentForm_;
};
