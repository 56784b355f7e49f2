#pragma once
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Btn;

// A local promotion banner: a picture that opens a store page behind the parental gate.
// Hidden while not shown; it can only be shown once the global pool has loaded. Every button
// trigger that reaches it stops there, so no scene sees a tap on an advert.
class LocalAd : public display::Sprite {
public:
    using Rates = std::map<std::string, double, std::less<>>;

    static inline const std::string HIT_BTN_TX = "localad-common-btn";
    static inline const std::string HIT_BTN_NAME = "common-btn";

    // Every entry of the rates is copied over "banner" 0 and "interstitial" 0.
    explicit LocalAd(const Rates& displayRates = {});
    ~LocalAd() override;

    bool isReady = false;
    Rates displayRates;
    double w = 0;
    double h = 0;

    // The share of the draw for an ad type; 0 for a type the banner has no rate for.
    double rateFor(const std::string& adType) const;

    // Not virtual: it may run inside the constructor, when the pool has already loaded.
    void onAssetsLoaded();
    // Builds the art for an ad type (empty "" for none); nothing in the base.
    virtual void layout(const std::string& adType = {});
    virtual void onBegin();
    virtual void onTap();
    virtual void onEnd();

    // The invisible button over the whole banner; null until the pool has loaded.
    const std::shared_ptr<Btn>& hitBtn() const { return hitBtn_; }

protected:
    // The subclasses' layout: for a banner (or no type), once, the picture from the global
    // pool at the top-left corner, and the banner's size to whole points.
    void layoutPicture(const std::string& pictureTx, const std::string& adType);

private:
    void onTriggered(display::Event& event);

    // The pool's listener for this banner; dropped with the banner.
    std::uint64_t poolListener_ = 0;
    std::shared_ptr<Btn> hitBtn_;
    display::ListenerId triggerListener_ = 0;
    bool laidOut_ = false;
};
