/*
 * Shows the treasure chest on a small test pack without the rest of the app: it loads the home
 * atlas, lays out the PSD on a host sprite and lets tests send touches and pass time.
 */
#include "tests/support/ChestHost.hpp"

#include "app/core/AssetMan.hpp"
#include "app/display/DispoHelper.hpp"
#include "content/Config.hpp"
#include "content/managers/BadgeMan.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"

#include <cmath>
#include <stdexcept>

namespace testsupport {

ChestHost::ChestHost(int widthPts, int heightPts) : pack(widthPts, heightPts) {
    BadgeMan::ref().onCoreAssetsLoaded();
    assets = std::make_unique<AssetMan>();
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, "home");
    bool done = false;
    // Progress may be reported many times; once it has reached 1, done stays true. The loop below
    // gives up after 1000 frames instead of hanging.
    assets->loadQueue([&](double p) { done = done || p >= 1; });
    for (int i = 0; i < 1000 && !done; ++i)
        pack.step();
    if (!done) throw std::runtime_error("ChestHost: the home atlas never finished loading");
    host = std::make_shared<display::Sprite>();
    pack.stage().addChild(host);
    DispoHelper::addPSD("treasure-chest.psd", *host, {assets.get()}, {},
                        {"^home-close-badge-btn-ui$"});
}

ChestHost::~ChestHost() {
    // The sprites go before the atlas they draw from.
    host->removeFromParent(true);
    assets->purge();
}

void ChestHost::touch(int phase, double x, double y) {
    display::Touch t;
    t.phase = runtime::TouchPhase(phase);
    t.globalX = x;
    t.globalY = y;
    display::TouchEvent event({t});
    // Sent straight to the host, so no hit test picks a target.
    host->dispatchEvent(event);
}

void ChestHost::seconds(double s) {
    // Rounded to whole frames: 1.5 seconds are 90.
    pack.step(int(std::lround(s * 60)));
}

} // namespace testsupport
