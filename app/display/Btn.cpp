/*
 * Builds a button from its up-state texture and layout record, then reports its state changes. The
 * constructor names, sizes, pivots and places it in that order, as later steps read what earlier
 * ones set. setState lets the base change the state before it plays the click and calls the owner.
 */
#include "app/display/Btn.hpp"

#include "app/media/AudioMan.hpp"
#include "content/Config.hpp"
#include "platform/display/ButtonState.hpp"

namespace {

std::shared_ptr<display::Texture> stateTexture(const std::optional<std::string>& name,
                                               const DispoHelper::AssetMans& assetMans) {
    // Null when no name is given or no atlas holds the image; a name without a layout record
    // throws.
    return name ? DispoHelper::textureFromName(*name, assetMans) : nullptr;
}

} // namespace

Btn::Btn(const std::string& upState, const DispoHelper::AssetMans& assetMans,
         const std::string& text, const std::optional<std::string>& downState,
         const std::optional<std::string>& overState,
         const std::optional<std::string>& disabledState, std::string_view scaledArtBoardAlignment,
         const std::optional<std::string>& overrideName)
    : display::Button(DispoHelper::textureFromName(upState, assetMans), text,
                      stateTexture(downState, assetMans), stateTexture(overState, assetMans),
                      stateTexture(disabledState, assetMans)),
      IDispo(DispoHelper::textureInfo(upState), upState) {
    // Set before sizing, because snapDimsToPixelsIfGrid9Exists picks its unit factor from the
    // name.
    setName(overrideName && !overrideName->empty() ? *overrideName : upState);
    // The owner decides how a pressed button looks.
    setScaleWhenDown(1);
    setScaleWhenOver(1);
    DispoHelper::applyGrid9(*this);
    DispoHelper::snapDimsToPixelsIfGrid9Exists(*this, true);
    DispoHelper::applyInfoPivotPoint(*this);
    DispoHelper::applyArtPos(*this, scaledArtBoardAlignment);
    DispoHelper::applyAutoFilters(*this);
}

void Btn::setState(const std::string& newState) {
    // Copied before the base call, which replaces it.
    std::string old = state();
    display::Button::setState(newState);
    // Setting the current state again still reaches the base but neither clicks nor reports.
    if (newState == old) return;
    if (old == display::ButtonState::DOWN && newState == display::ButtonState::UP &&
        Config::BTN_SFX_ENABLED)
        AudioMan::ref().playSFX(Config::BTN_SFX_NAME, nullptr, Config::BTN_SFX_VOLUME);
    if (!onStateChangeCallback) return;
    // The callback may drop the button or replace itself while it runs.
    auto keepAlive = sharedPtr();
    StateChangeCallback callback = onStateChangeCallback;
    callback(*this);
}

void Btn::dispose() {
    removeBehaviours();
    // Cleared before the base disposes, so a state change during disposal is not reported.
    onStateChangeCallback = nullptr;
    display::Button::dispose();
}
