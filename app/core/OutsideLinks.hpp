#pragma once
#include "app/utils/ParentalGate.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RandomSource;
namespace ui {
class Alert;
}

// Links out of the app, at once or after a confirmation, and the parental gate that guards
// a link or a callback behind a question a young child cannot answer. Links go to the
// runtime's link opener; questions and confirmations are modal alerts, which the back key
// closes unanswered.
class OutsideLinks {
public:
    static inline const std::string DEFAULT_CONFIRM_TITLE = "Exit app?";
    static inline const std::string DEFAULT_CONFIRM_CANCEL_LABEL = "Cancel";
    static inline const std::string DEFAULT_CONFIRM_CONFIRM_LABEL = "OK";
    static inline const std::string DEFAULT_GATE_TITLE = "Ask an adult for help";
    static inline const std::string DEFAULT_GATE_PROMPT =
        "Select the number divisible by %divisor% to continue";

    explicit OutsideLinks(RandomSource& random);
    OutsideLinks();
    ~OutsideLinks();
    OutsideLinks(const OutsideLinks&) = delete;
    OutsideLinks& operator=(const OutsideLinks&) = delete;

    // With `confirm`, the link opens only through the confirming button, and only if no link
    // has been opened at once since.
    void openURL(const std::string& URL, bool confirm = false,
                 const std::string& confirmTitle = DEFAULT_CONFIRM_TITLE,
                 const std::string& confirmCancelLabel = DEFAULT_CONFIRM_CANCEL_LABEL,
                 const std::string& confirmConfirmLabel = DEFAULT_CONFIRM_CONFIRM_LABEL);
    void openURLWithParentGate(const std::string& URL,
                               const std::string& title = DEFAULT_GATE_TITLE,
                               const std::string& prompt = DEFAULT_GATE_PROMPT);
    // A right answer drops the callback and then calls it, once.
    void promptForCallbackWithParentGate(std::function<void()> cb,
                                         const std::string& title = DEFAULT_GATE_TITLE,
                                         const std::string& prompt = DEFAULT_GATE_PROMPT);

    const std::optional<std::string>& pendingURL() const { return pendingURL_; }
    bool hasPendingCallback() const { return bool(pendingCallback_); }
    // The question being asked; null when no gate is shown.
    const ParentalGate* parentalGate() const { return parentalGate_.get(); }
    bool confirmExternalURLWithConfirmation() const { return confirmExternalURLWithConfirmation_; }
    const std::string& confirmConfirmLabel() const { return confirmConfirmLabel_; }
    // The alert shown now, or null.
    std::shared_ptr<ui::Alert> alert() const { return alert_.lock(); }

private:
    void showGate(const std::string& title, const std::string& prompt);
    void onGateAnswered(const std::string& label);
    void onGateDismissed();
    void onConfirmClosed(const std::string& label);
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& labels,
                   std::function<void(const std::string&)> onLabel,
                   std::function<void()> onDismiss);

    RandomSource& random_;
    std::optional<std::string> pendingURL_;
    std::function<void()> pendingCallback_;
    std::unique_ptr<ParentalGate> parentalGate_;
    bool confirmExternalURLWithConfirmation_ = false;
    std::string confirmConfirmLabel_;
    std::weak_ptr<ui::Alert> alert_;
};
