/*
 * Plays an ad network locally: each request is answered from the values in behaviour_, and the
 * callbacks are put on the runtime's queue through later(). Consent runs in order: a successful
 * info update sets consentUpdated_, which makes a form available, and the form then writes its
 * answer to the named store through keepConsent(). Banner and interstitial loads each draw their
 * outcome from a list by their own running count.
 */
#include "platform/ads/TestNetwork.hpp"

#include "platform/ads/TestBannerView.hpp"
#include "platform/ads/TestConsentForm.hpp"
#include "platform/ads/TestInterstitial.hpp"
#include "platform/display/Engine.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ads {

namespace {

// Shares of behaviour_.delay. With the default 0.8 s the start takes 0.2 s, a consent update 0.4 s
// and an interstitial 1.2 s.
constexpr double START_SHARE = 0.25;
constexpr double CONSENT_SHARE = 0.5;
constexpr double INTERSTITIAL_SHARE = 1.5;

// Clamps the index to the last entry. With {3, 0} the first load fails with 3 and every later one
// fills; an empty list always fills.
int outcomeAt(const std::vector<int>& outcomes, int index) {
    if (outcomes.empty()) return 0;
    return outcomes[std::min<std::size_t>(std::size_t(index), outcomes.size() - 1)];
}

} // namespace

// Without a runtime, or with an empty option, the default behaviour stays.
TestNetwork::TestNetwork() {
    if (!runtime::Runtime::exists()) return;
    const auto& asked = runtime::Runtime::ref().options().ads;
    if (!asked.empty()) behaviour_ = TestNetworkBehaviour::parse(asked);
}

// Drops fn when the runtime is absent or not initialised, so a caller must not count on its
// callback being run.
void TestNetwork::later(double seconds, std::function<void()> fn) {
    if (!runtime::Runtime::exists() || !runtime::Runtime::ref().initialised()) return;
    runtime::Runtime::ref().setTimeout(seconds, std::move(fn));
}

bool TestNetwork::isSupported() const {
    return behaviour_.supported;
}

bool TestNetwork::supportsInterstitials() const {
    return behaviour_.interstitialsSupported;
}

PlayServices TestNetwork::checkPlayServices() const {
    return behaviour_.playServices;
}

void TestNetwork::showPlayServicesErrorDialog() {
    // Counted before the engine check, so the count also rises where no dialog can be drawn.
    ++playServicesDialogs_;
    if (!display::Engine::current()) return;
    ui::Alert::show("Play services", "Update the device's play services to see this app's adverts.",
                    {ui::AlertButton("OK", true)});
}

void TestNetwork::setRequestConfiguration(const RequestConfiguration& config) {
    config_ = config;
}

void TestNetwork::initialize(std::function<void()> onInitialized) {
    // Only the first call schedules its callback; a repeated call returns here and its callback is
    // dropped.
    if (initialized_) return;
    initialized_ = true;
    later(behaviour_.delay * START_SHARE, std::move(onInitialized));
}

std::shared_ptr<InterstitialAd> TestNetwork::createInterstitial(const std::string&) {
    return std::make_shared<TestInterstitial>(*this, behaviour_.delay * INTERSTITIAL_SHARE);
}

std::shared_ptr<BannerView> TestNetwork::createBannerView(const std::string&,
                                                          const BannerSize& size) {
    return std::make_shared<TestBannerView>(*this, size, behaviour_.delay);
}

void TestNetwork::requestConsentInfoUpdate(const ConsentRequest& request,
                                           std::function<void()> onSuccess,
                                           std::function<void(int)> onFailure) {
    consentRequest_ = request;
    // Read now, not in the callback, so a change of behaviour while the request is pending does
    // not alter its answer. Capturing this is sound because the network is never destroyed in a
    // run.
    bool fails = behaviour_.consentUpdateFails;
    later(behaviour_.delay * CONSENT_SHARE, [this, fails, onSuccess, onFailure] {
        if (fails) {
            if (onFailure) onFailure(ERROR_CODE_NETWORK);
            return;
        }
        consentUpdated_ = true;
        if (onSuccess) onSuccess();
    });
}

bool TestNetwork::isConsentFormAvailable() const {
    return consentUpdated_ && behaviour_.consentFormAvailable;
}

ConsentStatus TestNetwork::consentStatus() const {
    // The order matters: before an update even a stored answer reads as Unknown, and after it a
    // stored answer wins over consentRequired.
    if (!consentUpdated_) return ConsentStatus::Unknown;
    if (runtime::NamedStore(STORE).has(CONSENT_FIELD)) return ConsentStatus::Obtained;
    return behaviour_.consentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

void TestNetwork::loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                                  std::function<void(int)> onFailure) {
    // Settled at the call: a form asked for before an update has succeeded fails after the delay,
    // even if the update arrives in the meantime.
    bool fails = !isConsentFormAvailable() || behaviour_.consentFormLoadFails;
    later(behaviour_.delay, [this, fails, onLoaded, onFailure] {
        if (fails) {
            if (onFailure) onFailure(ERROR_CODE_INTERNAL);
            return;
        }
        if (onLoaded) onLoaded(std::make_shared<TestConsentForm>(*this));
    });
}

void TestNetwork::keepConsent(bool personalised) {
    // consentStatus() only tests that the field exists, so a refusal counts as Obtained just as a
    // consent does.
    if (!runtime::NamedStore(STORE).set(CONSENT_FIELD,
                                        personalised ? "personalised" : "non-personalised"))
        std::fprintf(stderr, "ads: the consent answer could not be kept\n");
}

void TestNetwork::resetConsent() {
    runtime::NamedStore(STORE).remove(CONSENT_FIELD);
}

int TestNetwork::nextBannerOutcome() {
    // The counter is both the index of this load, starting at 0, and the number that bannerLoads()
    // reports.
    return outcomeAt(behaviour_.bannerOutcomes, bannerLoads_++);
}

int TestNetwork::nextInterstitialOutcome() {
    return outcomeAt(behaviour_.interstitialOutcomes, interstitialLoads_++);
}

} // namespace ads
