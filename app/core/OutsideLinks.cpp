/*
 * Sends each request down one of three paths: open the link at once, ask for confirmation, or ask
 * a gate question first. A request that must wait is parked in the pending members while
 * showAlert() puts up the question. The chosen button's label comes back to onConfirmClosed() or
 * onGateAnswered(), which decides whether the parked link or callback runs. Both kinds of question
 * share the pending members and the one alert, so a later question takes over from an earlier one.
 */
#include "app/core/OutsideLinks.hpp"

#include "app/utils/RandomSource.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"

#include <algorithm>
#include <cctype>

namespace {

void openNow(const std::string& url) {
    runtime::Runtime::ref().openURL(url);
}

// The sizes are compared first because std::equal reads as many characters from b as a holds. "OK"
// matches "ok"; "OK" and "Okay" already differ in length.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for most negative values, which a plain char can hold
               // for non-ASCII bytes, hence the cast.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

OutsideLinks::OutsideLinks(RandomSource& random) : random_(random) {}

OutsideLinks::OutsideLinks() : OutsideLinks(RandomSource::shared()) {}

OutsideLinks::~OutsideLinks() {
    // An alert still open must not call back into a gone object.
    if (auto open = alert_.lock()) open->cancel();
}

void OutsideLinks::openURL(const std::string& URL, bool confirm, const std::string& confirmTitle,
                           const std::string& confirmCancelLabel,
                           const std::string& confirmConfirmLabel) {
    // Written on both paths: an immediate open sets it to false, and onConfirmClosed() then
    // ignores a confirmation still on screen.
    confirmExternalURLWithConfirmation_ = confirm;
    if (!confirm) {
        openNow(URL);
        return;
    }
    pendingURL_ = URL;
    pendingCallback_ = nullptr;
    confirmConfirmLabel_ = confirmConfirmLabel;
    showAlert(
        confirmTitle, URL, {confirmCancelLabel, confirmConfirmLabel},
        [this](const std::string& label) { onConfirmClosed(label); }, [] {});
}

void OutsideLinks::onConfirmClosed(const std::string& label) {
    if (!sameIgnoringCase(label, confirmConfirmLabel_)) return;
    if (confirmExternalURLWithConfirmation_ && pendingURL_) openNow(*pendingURL_);
}

void OutsideLinks::openURLWithParentGate(const std::string& URL, const std::string& title,
                                         const std::string& prompt) {
    pendingCallback_ = nullptr;
    pendingURL_ = URL;
    showGate(title, prompt);
}

void OutsideLinks::promptForCallbackWithParentGate(std::function<void()> cb,
                                                   const std::string& title,
                                                   const std::string& prompt) {
    pendingCallback_ = std::move(cb);
    // A URL left from an earlier request would win over the callback in onGateAnswered(), so it
    // has to go.
    pendingURL_.reset();
    showGate(title, prompt);
}

void OutsideLinks::showGate(const std::string& title, const std::string& prompt) {
    parentalGate_ = std::make_unique<ParentalGate>(ParentalGate::DEFAULT_OPTION_COUNT, random_);
    showAlert(
        title, parentalGate_->parsePrompt(prompt), parentalGate_->options(),
        [this](const std::string& label) { onGateAnswered(label); }, [this] { onGateDismissed(); });
}

// Closed by the back key: no answer, so nothing opens and the callback is never called.
void OutsideLinks::onGateDismissed() {
    parentalGate_.reset();
    pendingCallback_ = nullptr;
}

void OutsideLinks::onGateAnswered(const std::string& label) {
    // Compared before the reset below, which destroys the gate that knows the answer. No gate
    // counts as a wrong answer.
    bool right = parentalGate_ && label == parentalGate_->answer();
    // Gone before anything runs: the callback may ask for the next gate.
    parentalGate_.reset();
    if (!right) return;
    if (pendingURL_) {
        openNow(*pendingURL_);
    } else if (pendingCallback_) {
        // Moved to a local so that the callback can store a new pending one without destroying
        // itself while it runs. The member is then nulled because a moved-from std::function is
        // left in an unspecified state.
        auto cb = std::move(pendingCallback_);
        pendingCallback_ = nullptr;
        cb();
    }
}

void OutsideLinks::showAlert(const std::string& title, const std::string& message,
                             const std::vector<std::string>& labels,
                             std::function<void(const std::string&)> onLabel,
                             std::function<void()> onDismiss) {
    // A new question replaces one still shown; the old one reports nothing.
    if (auto previous = alert_.lock()) previous->cancel();
    std::vector<ui::AlertButton> buttons(labels.begin(), labels.end());
    auto shown = ui::Alert::show(
        title, message, std::move(buttons),
        [onLabel = std::move(onLabel)](const ui::AlertButton& chosen) { onLabel(chosen.label); });
    shown->setOnDismiss(std::move(onDismiss));
    alert_ = shown;
}
