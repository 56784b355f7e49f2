/*
 * Starts the app's display tree: once the canvas reaches the stage it loads the stub atlas, or
 * skips that when configured off, and then passes itself and an optional white texture to the
 * navigator. Progress reports drive the hand-over, which waits for a ratio of 1. Plain message
 * alerts are shown from here too.
 */
#include "app/core/RootCanvas.hpp"

#include "content/themes/AppTheme.hpp"
#include "platform/ui/Alert.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "content/Config.hpp"

namespace {

// Weak, so this static does not keep the canvas alive; ref() gives null once its owners let go.
std::weak_ptr<RootCanvas>& instance() {
    static std::weak_ptr<RootCanvas> canvas;
    return canvas;
}

} // namespace

std::shared_ptr<RootCanvas> RootCanvas::create() {
    auto canvas = std::make_shared<RootCanvas>(Key{});
    instance() = canvas;
    return canvas;
}

std::shared_ptr<RootCanvas> RootCanvas::ref() {
    return instance().lock();
}

RootCanvas::RootCanvas(Key) {
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event& e) {
        // An event whose target is another object must not start the load.
        if (e.target() == this) onAddedToStage();
    });
}

RootCanvas::~RootCanvas() = default;

void RootCanvas::onAddedToStage() {
    // Being added to the stage again must not set up the navigator a second time.
    if (stubLoadStarted_) return;
    stubLoadStarted_ = true;
    if (!Config::LOAD_STUB_ASSETS) {
        handToNavi();
        return;
    }
    assets_ = std::make_unique<AssetMan>();
    assets_->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, "stub");
    // The load runs on the engine's frames; a canvas gone by then is not reached.
    std::weak_ptr<RootCanvas> self = std::static_pointer_cast<RootCanvas>(shared_from_this());
    assets_->loadQueue([self](double ratio) {
        if (auto canvas = self.lock()) canvas->onStubProgress(ratio);
    });
}

void RootCanvas::onStubProgress(double ratio) {
    if (ratio >= 1) handToNavi();
}

// The navigator tints the stub's "white" for its colour plane and shields.
void RootCanvas::handToNavi() {
    std::shared_ptr<display::Texture> white;
    if (Config::NAVI_USE_IMG_FOR_BG_COL && assets_) white = assets_->getTexture("white");
    Navi::ref().onRootCanvasReady(*this, white);
}

void RootCanvas::showMessage(const std::string& message, const std::string& title,
                             bool smallFontMode) {
    auto& theme = AppTheme::ref();
    ui::Alert::show(title, message, {ui::AlertButton{"OK"}}, nullptr,
                    smallFontMode ? theme.smallFontAlertStyle() : theme.alertStyle());
}
