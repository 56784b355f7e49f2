#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>

class AssetMan;
namespace display {
class Quad;
class TouchEvent;
} // namespace display
namespace skeleton {
class SkeletonAnimation;
}

// The title screen: the mascot, the animated title and subtitle and the music, under a cover in
// the boot colour that fades once the splash has arrived. It moves on after 4.4 s or at a tap,
// through the consent form when one is required, to the language gate or the home screen.
class Splash : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0x4AC393;
    static constexpr bool ENABLE_AUTO_MOVE_ON = true;
    static constexpr double WAIT_BEFORE_MOVING_ON = 4.4;
    static constexpr double REVEAL_TITLE_DELAY = 0.5;
    static constexpr double REVEAL_SUBTITLE_DELAY = 0.3;
    static constexpr double WELCOME_DELAY = 0.3;

    explicit Splash(const ConfigData& configData);
    ~Splash() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;

    // Opens the language gate while no interface language is stored, else the home screen.
    void moveOnActual();

    std::shared_ptr<display::Quad> q;
    double waitTime = 0;
    std::shared_ptr<skeleton::SkeletonAnimation> phanty, title, subtitle;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void spreadScenery();
    std::shared_ptr<skeleton::SkeletonAnimation> spawnOnTop(const std::string& skelName);
    void fadeCover();
    void startAnims();
    void stopAnims();
    void revealTitle();
    void revealSubtitle();
    void onTouch(display::TouchEvent& event);
    void onFrame(double passedTime);
    void stopWaiting();
    void moveOn();

    display::ListenerId touchListener_ = 0;
    display::ListenerId frameListener_ = 0;
};
