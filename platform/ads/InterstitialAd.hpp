#pragma once
#include "platform/ads/AdTypes.hpp"

#include <functional>

namespace ads {

// One full-screen advert, loaded ahead and shown once; a new load prepares the next one.
class InterstitialAd {
public:
    struct Listener {
        std::function<void()> onLoaded;
        std::function<void(int errorCode)> onError;
        std::function<void()> onDismissed;
    };

    virtual ~InterstitialAd() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows a loaded advert over the app; nothing when none is loaded.
    virtual void show() = 0;
};

} // namespace ads
