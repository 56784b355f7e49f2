#pragma once
#include "platform/ads/BannerView.hpp"

#include <memory>

namespace display {
class Sprite;
}

namespace ads {

class TestNetwork;

// The test network's banner: a dark strip across the given width with the labelled test
// picture in it, drawn on top of the stage once an advert has loaded and while shown.
class TestBannerView : public BannerView, public std::enable_shared_from_this<TestBannerView> {
public:
    TestBannerView(TestNetwork& network, const BannerSize& size, double loadDelay);
    ~TestBannerView() override;

    void setListener(Listener listener) override { listener_ = std::move(listener); }
    void placeAtBottom() override;
    void placeAt(double yPx) override;
    void load(const AdRequest& request) override;
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    double widthPx() const override { return widthPx_; }
    double heightPx() const override { return heightPx_; }

    bool hasAd() const { return hasAd_; }
    // The drawing, on the stage while it can be seen.
    const std::shared_ptr<display::Sprite>& sprite() const { return sprite_; }

private:
    void onLoadDone(int outcome);
    void build();
    void update();

    TestNetwork& network_;
    Listener listener_;
    double loadDelay_;
    double pxPerPt_ = 1;
    double widthPx_ = 0;
    double heightPx_ = 0;
    bool atBottom_ = true;
    double yPx_ = 0;
    bool shown_ = false;
    bool hasAd_ = false;
    int generation_ = 0;
    std::shared_ptr<display::Sprite> sprite_;
};

} // namespace ads
