#pragma once
#include "app/core/Scene.hpp"
#include "app/utils/Point.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AssetMan;
class BadgeListManager;
class Img;
class Treasure;
namespace display {
class Quad;
class Tween;
} // namespace display
namespace skeleton {
class SkeletonAnimation;
struct Event;
} // namespace skeleton

// The award between a module and its menu page: on black, the mascot enters and the new badge
// pops up, the chest rolls in and opens by itself, the badges spill out with the new one's slot
// still unearned, the badge flies into its slot, the badges go back, the chest relocks and
// leaves, and an iris opens on the menu page again. It takes no input and pauses the music.
class BadgeAttain : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0x000000;
    static constexpr double COVER_FADE_IN_DELAY = 0.2;
    static constexpr double COVER_FADE_IN_DUR = 0.8;
    static constexpr double COVER_FADE_OUT_DUR = 0.9;
    static constexpr double CHEST_ROLL_IN_DELAY = 1;
    static constexpr double BADGE_POP_DUR = 0.6;
    static constexpr double BADGE_FLIGHT_DELAY = 0.3;
    static constexpr double BADGE_FLIGHT_DUR = 0.8;
    static constexpr double STEP_GAP = 0.1;
    static constexpr double ANGELS_DELAY = 1;
    static constexpr double EXCLAIM_DELAY = 5;
    static constexpr double PRAISE_DELAY = 2;
    static constexpr double CARD_CENTER_LIFT = 30; // art points, as on the home screen
    static inline const std::string ATLAS = "badge-attain";
    static inline const std::string MASCOT = "attainphant";
    static inline const std::string BOOT_MOD_KEY = "c00";

    explicit BadgeAttain(const ConfigData& configData);
    ~BadgeAttain() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    // The steps, in their order; each is started by the end of the one before.
    void onMascotEvent(const skeleton::Event& event);
    void onChestUnlocked();
    void onSpewComplete();
    void onBadgeLanded();
    void onChestRelocked();
    void onChestGone();
    void moveOn();

    std::string modKey;
    std::shared_ptr<skeleton::SkeletonAnimation> phanty;
    std::unique_ptr<Treasure> treasure;
    std::unique_ptr<BadgeListManager> badgeListManager;
    std::shared_ptr<Img> badge;
    std::shared_ptr<display::Quad> q;
    bool resumeBgMusicOnExit = false;
    // The cover's fades run apart from the step slots, so no other step cuts one short.
    std::shared_ptr<display::Tween> coverTw;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void makeMascot();
    void makeBadge();
    void fadeCoverIn();
    void fadeCoverOut();
    void stopCover();
    void stopMascot();
    void after(double delay, void (BadgeAttain::*step)());

    std::uint64_t mascotListener_ = 0;
};
