#pragma once
#include "app/utils/Point.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AssetMan;
class Img;
class PageScroll;
namespace display {
class Sprite;
class Tween;
} // namespace display

// The badges as a row of equal slots along the bottom of a scene. When the chest has opened
// they jump out of it one by one into the row while the open chest slides away; on the home
// screen the child scrolls the row and pulls it past its end to send the badges back. In award
// mode the awarded slot shows its not-earned picture until the scene has flown the badge in.
class BadgeListManager {
public:
    using Callback = std::function<void()>;

    static constexpr double SLOT_W = 135;         // art points, times the default factor
    static constexpr double BAND_TOP_BELOW = 283; // art points below the card centre line
    static constexpr double BADGE_JUMP_HEIGHT_UI = 45;
    static constexpr double SPEW_TIME_PER_20 = 3;
    static inline double badgeJumpPoximityMag = 0;
    static inline const std::string CLOSE_TX = "home-close-badge-btn-ui";
    static inline const std::string CHEST_UPPER_TX = "home-chest-upper-ui";

    BadgeListManager(display::Sprite& host, AssetMan* assets,
                     Callback updateUnlockedChestOnChestUpperMoved, Callback relockChestCB,
                     double activityCardCenterY, bool interactionEnabled = true,
                     Callback onSpewCompleteCB = nullptr,
                     std::optional<std::string> attainBadgeKey = std::nullopt);
    ~BadgeListManager();
    BadgeListManager(const BadgeListManager&) = delete;
    BadgeListManager& operator=(const BadgeListManager&) = delete;

    void goSpewTreasure();
    void resumeActions();
    void cancelActions();
    void exitBadges0();
    void refreshProgress();
    std::optional<Point> getAttainBadgePos() const;
    void showAttainState();
    void dispose();

    // Slots across a stage of this width: never fewer than one.
    static int slotCount(double stageW, double coordFactor);
    // Pages of a row of `totalBadges` with `slots` on the stage: at least 1, at most the badges.
    static int pageCount(int totalBadges, int slots);

    bool interactionEnabled() const { return interactionEnabled_; }
    bool listening() const { return touchListener_ != 0; }
    double spewTime() const;

    bool actionsEnabled = true;
    std::shared_ptr<PageScroll> pageScroll;
    display::Rectangle pageScrollBounds;
    double badgePageWidth = 0;
    int slots = 0;
    int pages = 0;
    int totalBadges = 0;
    std::shared_ptr<Img> badgeAnimStartRef;
    double badgeAnimNaturalX = 0;
    int attainBadgeIndex = -1;
    double attainBadgeMaxX = 0;
    std::shared_ptr<Img> killBadgesBtn;
    std::shared_ptr<display::Tween> tw;
    // Badge j's picture, in index order, while there is a row.
    std::vector<std::shared_ptr<Img>> badges;
    std::optional<std::string> attainBadgeKey;

private:
    double middleLine() const;
    double chestTop() const;
    double jumpTop() const;
    double distFromChest(const Img& badge) const;
    void placeOnArc(Img& badge, double d) const;
    void spewStep(double g);
    void spewEnd();
    void setUpRow();
    void exitStep(double g);
    void exitEnd();
    void followChest();
    void onRowFloatingIndex(double floatingIndex);
    void onRowPress(int page, display::TouchPhase phase, bool dragDetected);
    void startListening();
    void stopListening();
    void stopTween();
    void dropRow();

    display::Sprite* p_;
    std::weak_ptr<void> hostAlive_;
    AssetMan* assets_;
    Callback updateUnlockedChestOnChestUpperMoved_;
    Callback relockChestCB_;
    double activityCardCenterY_;
    bool interactionEnabled_;
    Callback onSpewCompleteCB_;
    bool rowSetUp_ = false;
    display::ListenerId touchListener_ = 0;
};
