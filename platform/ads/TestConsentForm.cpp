/*
 * Asks the consent question in a two-button alert, hands the pressed button's bool to the network
 * to keep, and then reports the dismissal after a short delay.
 */
#include "platform/ads/TestConsentForm.hpp"

#include "platform/ads/TestNetwork.hpp"
#include "platform/display/Engine.hpp"
#include "platform/ui/Alert.hpp"

namespace ads {

namespace {
constexpr double DISMISS_DELAY = 0.1;
}

void TestConsentForm::show(std::function<void()> onDismissed) {
    if (!display::Engine::current()) return;
    // The callback holds the network and not the form, so the form may be released while the alert
    // is open.
    TestNetwork* network = &network_;
    ui::Alert::show(
        TITLE, MESSAGE,
        {ui::AlertButton(CONSENT, true, true), ui::AlertButton(DO_NOT_CONSENT, false, false)},
        [network, onDismissed](const ui::AlertButton& chosen) {
            network->keepConsent(std::any_cast<bool>(chosen.data));
            TestNetwork::later(
                DISMISS_DELAY, onDismissed ? onDismissed : [] {});
        });
}

} // namespace ads
