#pragma once
#include "platform/ads/ConsentForm.hpp"

#include <string>

namespace ads {

class TestNetwork;

// The test network's consent form: a modal dialog with the two answers in one look, in the
// interface language; the network keeps the answer chosen. The back key closes it unanswered.
class TestConsentForm : public ConsentForm {
public:
    struct Texts {
        std::string title;
        std::string message;
        std::string consent;
        std::string doNotConsent;
    };
    static const Texts ENGLISH;
    static const Texts HINDI;
    // The texts of a language key; any other key (none chosen yet) gets each text in English
    // with its Hindi under it.
    static Texts textsFor(const std::string& langKey);

    explicit TestConsentForm(TestNetwork& network) : network_(network) {}
    void show(const std::string& langKey, std::function<void()> onDismissed) override;

private:
    TestNetwork& network_;
};

} // namespace ads
