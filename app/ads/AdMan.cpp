/*
 * Starts the advert client once, then fills one banner slot and paces full-page adverts against a
 * page counter. Start-up runs from the constructor through the client's callback to the flag
 * isEnabled_, which gates banners, interstitials and the consent form. A banner show first ends
 * the local advert in the slot, then draws among the registered ones, and falls back to the
 * network view when the draw picks none. Client callbacks arrive later and find their way by the
 * state flags, so the order in which flags are set matters throughout.
 */
#include "app/ads/AdMan.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/events/NaviEvent.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Config.hpp"
#include "content/managers/LangMan.hpp"
#include "platform/ads/AdClient.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/ConsentForm.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

namespace {

std::optional<AdMan::Settings> startSettings_;

constexpr double SAFE_AREA_BOTTOM_ART_PTS = 50;
const std::vector<std::string> CONTENT_RATINGS = {"G", "PG", "T", "MA"};

} // namespace

// The values fill Settings by position, so this list must keep the field order of the struct; two
// neighbours of one type can be swapped without a compile error.
AdMan::Settings AdMan::configSettings() {
    return {Config::ADS_ENABLED, Config::AD_BANNERS_ENABLED, Config::AD_INTERSTITIALS_ENABLED,
            Config::AD_PAGE_LOADS_PER_FIRST_INTERSTITIAL, Config::AD_PAGE_LOADS_PER_INTERSTITIAL,
            Config::AD_PAGE_AUTO_INCREMENT_PAGE_COUNTER, Config::AD_AUTO_LAUNCH_INTERSTITIAL_MODE,
            Config::ADMOB_IS_CHILD_DIRECTED, Config::ADMOB_MAX_CONTENT_RATING,
            Config::ADMOB_CONSENT_TAG_FOR_UNDER_AGE_OF_CONSENT, Config::ADMOB_CONSENT_DEBUG,
            Config::ADMOB_CONSENT_TEST_DEVICE_IDS,
            Config::ADMOB_DEBUG_TEST_DEVICE_ENABLED ? Config::ADMOB_DEBUG_TEST_DEVICE_IDS
                                                    : std::vector<std::string>{},
            // The Android pair serves on every platform.
            Config::ADMOB_AND_BANNER_UNIT_ID, Config::ADMOB_AND_INTERSTITIAL_UNIT_ID};
}

// Filled on first use and then kept. The manager copies the result in its constructor, so a change
// made here later does not reach a living instance.
AdMan::Settings& AdMan::startSettings() {
    if (!startSettings_) startSettings_ = configSettings();
    return *startSettings_;
}

void AdMan::resetForTests() {
    Singleton::resetForTests();
    startSettings_.reset();
}

AdMan::AdMan() : settings_(startSettings()) {
    // From the shared source, so that a run with a fixed seed places its adverts alike.
    seedRandom(unsigned(RandomSource::shared().nextInt(0, std::numeric_limits<int>::max())));
    start();
}

ads::AdClient& AdMan::client() const {
    return ads::AdClient::ref();
}

void AdMan::seedRandom(unsigned seed) {
    random_ = [engine = std::mt19937(seed)]() mutable {
        return std::uniform_real_distribution<double>(0, 1)(engine);
    };
}

// Null is refused here because the draw dereferences each entry unchecked. Duplicates are kept,
// and an advert registered twice holds two shares of the draw.
void AdMan::registerLocalAd(std::shared_ptr<LocalAd> localAd) {
    if (!localAd) throw std::invalid_argument("AdMan.registerLocalAd: no banner");
    localAds_.push_back(std::move(localAd));
}

// ---- start-up

void AdMan::start() {
    try {
        if (!settings_.adsEnabled || !client().isSupported()) return;
        auto services = client().checkPlayServices();
        if (services != ads::PlayServices::Available) {
            if (services == ads::PlayServices::MissingFixable)
                client().showPlayServicesErrorDialog();
            return;
        }
        // The request settings go to the client before it initializes, so they are in place before
        // the first advert is loaded.
        configureRequests();
        // Set ahead of initialize(), so resetConsent() still reaches the client if that call
        // throws.
        started_ = true;
        client().initialize([this] { onInitialized(); });
    } catch (const std::exception&) {
        // Adverts stay off when the client fails before it was told to start.
    }
}

void AdMan::configureRequests() {
    bool rated = std::find(CONTENT_RATINGS.begin(), CONTENT_RATINGS.end(),
                           settings_.maxContentRating) != CONTENT_RATINGS.end();
    // A rating outside CONTENT_RATINGS, say "X", passes this test because it is not empty; the
    // child tag is then sent and the rating is left unset.
    if (!settings_.childDirected && settings_.maxContentRating.empty()) return;
    ads::RequestConfiguration config;
    config.tagForChildDirectedTreatment = settings_.childDirected;
    if (rated) config.maxAdContentRating = settings_.maxContentRating;
    client().setRequestConfiguration(config);
}

void AdMan::onInitialized() {
    // A repeated callback would otherwise build a second interstitial and ask for consent again.
    if (initialized_) return;
    initialized_ = true;
    try {
        bannerUnitId_ = settings_.bannerUnitId;
        interstitialUnitId_ = settings_.interstitialUnitId;
        if (settings_.interstitialsEnabled) {
            // Leaving here keeps isEnabled_ false, so banners and the consent flow stay off too.
            if (!client().supportsInterstitials()) return;
            createInterstitial();
        }
        // Must precede the consent request, whose callback leads to preloadConsentForm(), which
        // does nothing while this is false.
        isEnabled_ = true;
        requestConsentInfoUpdate();
    } catch (const std::exception&) {
    }
}

// ---- interstitials

void AdMan::createInterstitial() {
    // The listener is attached before the first load so that no result is missed. Each dismissal
    // loads the next advert, which keeps one in stock.
    interstitial_ = client().createInterstitial(interstitialUnitId_);
    interstitial_->setListener({
        .onLoaded = [] {},
        .onError =
            [this](int code) {
                if (code == ads::ERROR_CODE_NO_FILL) lastNoFill_ = true;
            },
        .onDismissed = [this] { preloadInterstitial(); },
    });
    preloadInterstitial();
}

void AdMan::preloadInterstitial() {
    // Cleared before each load, so the flag speaks only of the latest one.
    lastNoFill_ = false;
    interstitial_->load(request());
}

ads::AdRequest AdMan::request() const {
    return {settings_.testDeviceIds};
}

// True means the caller has nothing to wait for: an advert was shown, or interstitials are off.
// False means none was ready.
bool AdMan::launchInterstitial() {
    if (!settings_.interstitialsEnabled || !isEnabled_) return true;
    // Set even when nothing is loaded, which moves interstitialDue() to the later threshold. With
    // thresholds 3 and 5, a failed try at count 3 leaves the counter at 3, and the next try comes
    // at 5.
    everLaunchedInterstitial_ = true;
    if (interstitial_->isLoaded()) {
        interstitial_->show();
        return true;
    }
    // Only no-fill failures retry; after any other error no new load starts in this run.
    if (lastNoFill_) preloadInterstitial();
    return false;
}

bool AdMan::interstitialDue() const {
    int threshold = everLaunchedInterstitial_ ? settings_.pageLoadsPerInterstitial
                                              : settings_.pageLoadsPerFirstInterstitial;
    return pageLoadCounter_ >= threshold;
}

bool AdMan::manuallyLaunchInterstitialIfNeeded() {
    // The launch stands last because it has side effects and must run only when one is due. On
    // failure the count is kept, so the next call asks again.
    if (!isEnabled_ || !interstitialDue() || !launchInterstitial()) return false;
    pageLoadCounter_ = 0;
    return true;
}

void AdMan::beginTrackingPageLoads() {
    // A second listener would count each arrival twice.
    if (trackingPageLoads_) return;
    trackingPageLoads_ = true;
    Navi::ref().addEventListener(NaviEvent::SCENE_DID_ARRIVE,
                                 [this](display::Event&) { onSceneArrived(); });
}

void AdMan::onSceneArrived() {
    // Counting comes first, so the arriving scene is included in the test below. Pages count even
    // while adverts are disabled.
    if (settings_.autoIncrementPageCounter) incrementPageCounter();
    if (settings_.autoLaunchInterstitial && isEnabled_ && interstitialDue() && launchInterstitial())
        pageLoadCounter_ = 0;
}

void AdMan::incrementPageCounter() {
    ++pageLoadCounter_;
}

// ---- consent

void AdMan::requestConsentInfoUpdate() {
    ads::ConsentRequest req;
    req.tagForUnderAgeOfConsent = settings_.tagForUnderAgeOfConsent;
    if (settings_.consentDebug) {
        client().resetConsent();
        req.testDeviceHashedIds = settings_.consentTestDeviceIds;
        req.debugGeographyEea = true;
    }
    client().requestConsentInfoUpdate(
        req,
        [this] {
            // preloadConsentForm() returns early unless this is already set.
            consentInfoUpdatedOK_ = true;
            if (client().isConsentFormAvailable()) preloadConsentForm();
        },
        [](int) {});
}

void AdMan::preloadConsentForm() {
    if (!isEnabled_ || !consentInfoUpdatedOK_) return;
    client().loadConsentForm([this](auto form) { onConsentFormLoaded(std::move(form)); },
                             [](int) {});
}

void AdMan::onConsentFormLoaded(std::shared_ptr<ads::ConsentForm> form) {
    consentForm_ = std::move(form);
    consentFormLoadedOK_ = true;
    if (presentConsentFormOnLoad_) {
        // Cleared before showing, so one early request leads to one showing.
        presentConsentFormOnLoad_ = false;
        presentConsentForm(nullptr);
    }
}

int AdMan::presentConsentFormIfRequired(std::function<void()> consentFormDismissCallback) {
    if (!settings_.bannersEnabled || !isEnabled_) return 0;
    if (!consentFormLoadedOK_) {
        // The caller moves on now, so its callback is dropped: a form that loads later must
        // not move a scene that has gone.
        presentConsentFormOnLoad_ = true;
        return -1;
    }
    return presentConsentForm(std::move(consentFormDismissCallback));
}

int AdMan::presentConsentForm(std::function<void()> onDismissed) {
    // The status is read at the moment of showing, so a loaded form may still be unneeded. On 0
    // the callback never runs and the caller must go on by itself.
    if (!consentForm_ || client().consentStatus() != ads::ConsentStatus::Required) return 0;
    // The network's form speaks the interface language, or every language before one is chosen.
    consentForm_->show(LangMan::ref().prefLangKey().value_or(""), [cb = std::move(onDismissed)] {
        if (cb) cb();
    });
    return 1;
}

void AdMan::resetConsent() {
    if (started_) client().resetConsent();
}

// ---- banner slot

display::Rectangle AdMan::showBannerAtBottom() {
    return fillBanner({});
}

display::Rectangle AdMan::showBannerAtBottomWithOffsetY(double offsetY) {
    Placement p;
    p.offset = -offsetY;
    return fillBanner(p);
}

display::Rectangle AdMan::showBannerAtTop(std::optional<double> width,
                                          std::optional<double> height) {
    // Width and height count only as a pair; with just one given, createNetworkBanner() uses the
    // stage width and leaves the height open.
    return fillBanner({false, 0, 0, width, height});
}

display::Rectangle AdMan::showBannerAtY(double y) {
    return fillBanner({false, y, 0, std::nullopt, std::nullopt});
}

double AdMan::iPhoneSafeAreaBottomHeight() const {
    if (!DeviceInfo::ref().isIphoneX()) return 0;
    return MathsUtils::round(SAFE_AREA_BOTTOM_ART_PTS * Scaler::defaultCoordSpaceFactor);
}

display::Rectangle AdMan::fillBanner(Placement p) {
    if (!settings_.bannersEnabled || !isEnabled_) return {};
    // Set before any load, because onNetworkBannerLoaded() reads it to decide whether to show the
    // view.
    bannerVisibleState_ = true;
    // A zero offset means "not raised", so an explicit offset of 0 also gets the safe-area lift.
    if (p.bottom && p.offset == 0) p.offset = -iPhoneSafeAreaBottomHeight();
    endLocalAdInSlot();
    if (auto ad = drawLocalAd()) return showLocalAd(ad, p);
    return showNetworkBanner(p);
}

// Each ready advert owns a slice of [0, 1) as wide as its rate. With rates 0.3 and 0.2, a draw of
// 0.4 misses [0, 0.3) and picks the second in [0.3, 0.5); 0.7 picks none. A skipped advert does
// not advance t, so later slices move down.
std::shared_ptr<LocalAd> AdMan::drawLocalAd() {
    if (localAds_.empty()) return nullptr;
    double r = random_(), t = 0;
    for (const auto& ad : localAds_) {
        if (!ad->isReady) continue; // its share goes to the network
        double p = ad->rateFor(AD_TYPE_BANNER);
        if (p > 0 && t <= r && r < t + p) return ad;
        t += p;
    }
    return nullptr;
}

display::Rectangle AdMan::showLocalAd(const std::shared_ptr<LocalAd>& ad, const Placement& p) {
    // Layout comes first because the position below needs w and h. On a stage 480 high, a banner
    // of 50 with offset -20 gets y = 410.
    ad->layout(AD_TYPE_BANNER);
    double y = p.bottom ? Scaler::stageH - ad->h + p.offset : p.y;
    ad->setPosition(MathsUtils::round((Scaler::stageW - ad->w) / 2), MathsUtils::round(y));
    if (auto root = Navi::ref().rootCanvas()) root->addChild(ad); // above scenes and overlay
    ad->onBegin();
    localAdInSlot_ = ad;
    // The two never cover the bottom edge together.
    if (networkBanner_) networkBanner_->hide();
    return {0, 0, ad->w, ad->h};
}

void AdMan::createNetworkBanner(const Placement& p) {
    ads::BannerSize size{Scaler::ptsToPx(Scaler::stageW), std::nullopt};
    if (p.width && p.height) size = {Scaler::ptsToPx(*p.width), Scaler::ptsToPx(*p.height)};
    networkBanner_ = client().createBannerView(bannerUnitId_, size);
    networkBanner_->setListener({
        .onLoaded = [this] { onNetworkBannerLoaded(); },
        .onError = [](int) {},
    });
}

display::Rectangle AdMan::showNetworkBanner(const Placement& p) {
    // The view is made once and reused, so the first show fixes its requested size.
    if (!networkBanner_) createNetworkBanner(p);
    auto& view = *networkBanner_;
    if (p.bottom)
        view.placeAtBottom();
    else
        view.placeAt(Scaler::ptsToPx(p.y));
    view.load(request());
    view.show();
    // A raised banner is placed by its top edge, which needs the view's height, so this follows
    // load and show.
    if (p.bottom && p.offset != 0)
        view.placeAt(Scaler::ptsToPx(Scaler::stageH + p.offset) - view.heightPx());
    return {0, 0, Scaler::pxToPts(view.widthPx()), Scaler::pxToPts(view.heightPx())};
}

// hideBanner() clears the visible flag, so a load that finishes late does not bring a hidden
// banner back.
void AdMan::onNetworkBannerLoaded() {
    // A request from an earlier show may complete while a local banner fills the slot.
    if (bannerVisibleState_ && !localAdInSlot_) networkBanner_->show();
}

void AdMan::endLocalAdInSlot() {
    if (!localAdInSlot_) return;
    // The advert is told of its end while still on the display list; the slot is emptied last.
    localAdInSlot_->onEnd();
    localAdInSlot_->removeFromParent();
    localAdInSlot_.reset();
}

void AdMan::hideBanner() {
    bannerVisibleState_ = false;
    endLocalAdInSlot();
    if (networkBanner_) networkBanner_->hide();
}

double AdMan::getBannerHeight() const {
    if (localAdInSlot_) return localAdInSlot_->h;
    if (networkBanner_) return Scaler::pxToPts(networkBanner_->heightPx());
    return 0;
}

// A positive offset raises the banner. It is not stored, so the next show places the banner
// afresh.
void AdMan::setBannerOffsetFromBottom(double offsetY) {
    if (localAdInSlot_) {
        localAdInSlot_->setY(MathsUtils::round(Scaler::stageH - localAdInSlot_->h - offsetY));
    } else if (networkBanner_ && bannerVisibleState_) {
        networkBanner_->placeAt(Scaler::ptsToPx(Scaler::stageH - offsetY) -
                                networkBanner_->heightPx());
    }
}
