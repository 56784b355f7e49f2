#pragma once
#include "app/display/DispoHelper.hpp"
#include "app/display/IDispo.hpp"
#include "platform/display/Button.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A button built from the layout record of its up-state texture. It keeps its size when
// pressed (its owner may change it through the callback), clicks when it goes from "down" to
// "up", and reports every change of state.
class Btn : public display::Button, public IDispo {
public:
    using StateChangeCallback = std::function<void(Btn&)>;

    explicit Btn(const std::string& upState, const DispoHelper::AssetMans& assetMans = {},
                 const std::string& text = "", const std::optional<std::string>& downState = {},
                 const std::optional<std::string>& overState = {},
                 const std::optional<std::string>& disabledState = {},
                 std::string_view scaledArtBoardAlignment = "C",
                 const std::optional<std::string>& overrideName = {});

    // Called with the button after each change of its state.
    StateChangeCallback onStateChangeCallback;

    void setState(const std::string& state) override;
    void dispose() override;
};
