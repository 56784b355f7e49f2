/*
 * Shows one modal alert whose two buttons carry a bool, and passes the pressed button's bool to
 * the network, which stores it. The texts are picked first, since their line count decides the
 * button height. Pressing a button and closing the alert with the back key both end in the same
 * delayed onDismissed call, but only a press stores an answer.
 */
#include "platform/ads/TestConsentForm.hpp"

#include "platform/ads/TestNetwork.hpp"
#include "platform/display/Engine.hpp"
#include "platform/ui/Alert.hpp"

namespace ads {

namespace {
constexpr double DISMISS_DELAY = 0.1;
// A label in both languages takes two lines.
constexpr double TWO_LINE_BUTTON = 1.6;
} // namespace

const TestConsentForm::Texts TestConsentForm::ENGLISH = {
    "Adverts in this app",
    "The adverts come from a test network. May it use data from this device to choose them? "
    "(Test network: nothing leaves the device.)",
    "Consent",
    "Do not consent",
};

const TestConsentForm::Texts TestConsentForm::HINDI = {
    "इस ऐप में विज्ञापन",
    "ये विज्ञापन एक परीक्षण नेटवर्क से आते हैं। क्या यह नेटवर्क विज्ञापन चुनने के लिए इस "
    "डिवाइस के डेटा का उपयोग कर सकता है? (परीक्षण नेटवर्क: कोई भी डेटा इस डिवाइस से बाहर "
    "नहीं जाता।)",
    "सहमति दें",
    "सहमति न दें",
};

// Matches the key exactly, so "en" or an empty key also gets the joined texts, with buttons such
// as "Consent", a line break and the Hindi label.
TestConsentForm::Texts TestConsentForm::textsFor(const std::string& langKey) {
    if (langKey == "eng") return ENGLISH;
    if (langKey == "hin") return HINDI;
    auto both = [](const std::string& english, const std::string& hindi, const char* between) {
        return english + between + hindi;
    };
    return {both(ENGLISH.title, HINDI.title, "\n"), both(ENGLISH.message, HINDI.message, "\n\n"),
            both(ENGLISH.consent, HINDI.consent, "\n"),
            both(ENGLISH.doNotConsent, HINDI.doNotConsent, "\n")};
}

void TestConsentForm::show(const std::string& langKey, std::function<void()> onDismissed) {
    if (!display::Engine::current()) return;
    // The callbacks capture this pointer and not the form object, so they still work if the form
    // is released while its dialog is open.
    TestNetwork* network = &network_;
    Texts texts = textsFor(langKey);
    ui::AlertStyle style = ui::Alert::themeStyle();
    // A line break in the label is the sign of the joined texts. A themed height of 50 becomes 80;
    // single-language forms keep the theme's height.
    if (texts.consent.find('\n') != std::string::npos) style.buttonHeight *= TWO_LINE_BUTTON;
    auto done = [onDismissed] {
        TestNetwork::later(
            DISMISS_DELAY, onDismissed ? onDismissed : [] {});
    };
    // Both answers in one look: neither may be pressed on the user by colour.
    auto form = ui::Alert::show(
        texts.title, texts.message,
        {ui::AlertButton(texts.consent, false, true),
         ui::AlertButton(texts.doNotConsent, false, false)},
        [network, done](const ui::AlertButton& chosen) {
            // The cast needs the button's data to hold exactly a bool; any other type throws
            // std::bad_any_cast.
            network->keepConsent(std::any_cast<bool>(chosen.data));
            done();
        },
        style);
    // Closed by the back key it keeps no answer, so the next launch asks again.
    form->setOnDismiss(done);
}

} // namespace ads
