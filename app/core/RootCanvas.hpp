#pragma once
#include "platform/display/Sprite.hpp"

#include <memory>
#include <string>

class AssetMan;

// The root display object of the display engine. Once on the engine's stage it loads the small
// "stub" atlas (the texture "white" tints into flat colours) and then hands itself to the
// navigator, which builds the screen structure on it.
class RootCanvas : public display::Sprite {
    struct Key {
        explicit Key() = default;
    };

public:
    // The engine's root class: made through create(), which sets the instance.
    static std::shared_ptr<RootCanvas> create();
    // The root canvas, or null before the engine has made it.
    static std::shared_ptr<RootCanvas> ref();

    explicit RootCanvas(Key);
    ~RootCanvas() override;

    // A plain alert with one "OK" button; closing it does nothing else. The small-font mode is
    // for long diagnostic texts.
    void showMessage(const std::string& message, const std::string& title,
                     bool smallFontMode = false);

    // Holds the "stub" atlas for the whole run; null until the stub load begins.
    AssetMan* assets() const { return assets_.get(); }

private:
    void onAddedToStage();
    void onStubProgress(double ratio);
    void handToNavi();

    std::unique_ptr<AssetMan> assets_;
    bool stubLoadStarted_ = false;
};
