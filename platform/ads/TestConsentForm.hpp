#pragma once
#include "platform/ads/ConsentForm.hpp"

#include <string>

namespace ads {

class TestNetwork;

// The test network's consent form: a modal dialog with the two answers; the network keeps
// the answer chosen.
class TestConsentForm : public ConsentForm {
public:
    static inline const std::string TITLE = "Adverts in this app";
    static inline const std::string MESSAGE =
        "The adverts come from a test network. May it use data from this device to choose "
        "them? (Test network: nothing leaves the device.)";
    static inline const std::string CONSENT = "Consent";
    static inline const std::string DO_NOT_CONSENT = "Do not consent";

    explicit TestConsentForm(TestNetwork& network) : network_(network) {}
    void show(std::function<void()> onDismissed) override;

private:
    TestNetwork& network_;
};

} // namespace ads
