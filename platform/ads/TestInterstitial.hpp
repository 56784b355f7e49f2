#pragma once
#include "platform/ads/InterstitialAd.hpp"
#include "platform/runtime/Runtime.hpp"

#include <memory>
#include <string>

namespace display {
class Sprite;
}

namespace ads {

class TestNetwork;

// The test network's full-screen advert: the labelled test picture over a dark sheet that
// takes every touch, closed by its close button or the back key.
class TestInterstitial : public InterstitialAd,
                         public std::enable_shared_from_this<TestInterstitial> {
public:
    static inline const std::string SHEET_NAME = "test-network-interstitial";

    TestInterstitial(TestNetwork& network, double loadDelay);
    ~TestInterstitial() override;

    void setListener(Listener listener) override { listener_ = std::move(listener); }
    void load(const AdRequest& request) override;
    bool isLoaded() const override { return loaded_; }
    void show() override;

    bool isShowing() const { return sheet_ != nullptr; }
    // What a press on the close button does.
    void close();
    const std::shared_ptr<display::Sprite>& sheet() const { return sheet_; }

private:
    void onLoadDone(int outcome);
    std::shared_ptr<display::Sprite> buildSheet(double w, double h);

    TestNetwork& network_;
    Listener listener_;
    double loadDelay_;
    bool loaded_ = false;
    int generation_ = 0;
    std::shared_ptr<display::Sprite> sheet_;
    runtime::ListenerId backKey_ = 0;
};

} // namespace ads
