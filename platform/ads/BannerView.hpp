#pragma once
#include "platform/ads/AdTypes.hpp"

#include <functional>

namespace ads {

// A banner drawn by the client above the app, always centred across the screen. Its size is
// fixed when it is created; each load replaces the advert in it.
class BannerView {
public:
    struct Listener {
        std::function<void()> onLoaded;
        std::function<void(int errorCode)> onError;
    };

    virtual ~BannerView() = default;
    virtual void setListener(Listener listener) = 0;
    // Bottom edge on the bottom of the screen.
    virtual void placeAtBottom() = 0;
    // Top edge at `yPx` device pixels from the top of the screen.
    virtual void placeAt(double yPx) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    virtual double widthPx() const = 0;
    virtual double heightPx() const = 0;
};

} // namespace ads
