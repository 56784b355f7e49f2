#pragma once
#include <any>
#include <string>

namespace ui {

// One button of an alert: its label, whether it takes the call-to-action look, and whatever
// the caller wants back when it is chosen.
struct AlertButton {
    AlertButton(std::string label, bool callToAction = false, std::any data = {})
        : label(std::move(label)), callToAction(callToAction), data(std::move(data)) {}

    std::string label;
    bool callToAction;
    std::any data;
};

} // namespace ui
