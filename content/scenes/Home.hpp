#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActivityCard;
class AssetMan;
class BadgeListManager;
class Btn;
class HoldLock;
class PageScroll;
class Treasure;
namespace display {
class Event;
}

// The main menu: a carousel of one card per activity (a tap on the middle card opens its
// module menu, a tap on a side card brings it to the middle), the treasure chest with its key
// and the badge strip below, and the settings and information buttons behind the parental
// gate. The hardware back key is left to the platform.
class Home : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0x43C492;
    static constexpr double CARD_CENTER_LIFT = 30; // art points above the stage's middle
    static constexpr double PAGE_GAP = 30;         // art points between cards
    static constexpr double BG_PATTERN_GRID = 225;
    static constexpr double BG_PATTERN_ROT_RANGE = 180;
    static constexpr double SLIDE_VOLUME = 0.4;
    static constexpr double PROMPT_DELAY = 0.1;
    // Hold locks guard the corner buttons in place of the parental gate when this is set
    // before a Home is built; the shipped app keeps it off.
    static inline bool holdLockEnabled = false;
    static inline const std::string SETTINGS_BTN = "home-settings-btn-ui";
    static inline const std::string INFO_BTN = "home-info-btn-ui";

    // Set on the first arrival of a Home in this run.
    static inline bool everLoaded = false;
    static void resetForTests() {
        everLoaded = false;
        holdLockEnabled = false;
    }

    explicit Home(const ConfigData& configData);
    ~Home() override;

    void onWillArrive(bool fromModal) override;
    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    void onCardIndexChanged(int index);
    void onCardFloatingIndexUpdate(double floatingIndex);
    void onCardPressStateChange(int pageUnderFinger, display::TouchPhase phase, bool dragDetected);
    void resetCardDownState();

    std::optional<std::string> selectActivityKey;
    std::vector<std::unique_ptr<ActivityCard>> activityCards;
    std::shared_ptr<PageScroll> pageScroll;
    std::unique_ptr<Treasure> treasure;
    std::unique_ptr<BadgeListManager> badgeListManager;
    double activityCardCenterY = 0;
    // Only filled when hold locks are on.
    std::vector<std::shared_ptr<HoldLock>> holdLocks;
    int lastSelIndex = -1;

protected:
    void enqueueAssets() override;
    // Once the assets are loaded.
    void build() override;

private:
    void placeCornerButtons();
    void makeCarousel();
    void makeChest();
    void onTriggered(display::Event& event);
    void addHoldLocks(const std::vector<std::shared_ptr<Btn>>& btns);
    void openCornerScene(const std::string& btnName, bool behindGate);
    void openBehindGate(const SceneClass& sceneClass, const Point& dir);
    void openActivity(int index);
    void playSlide();

    display::ListenerId touchListener_ = 0;
    display::ListenerId triggerListener_ = 0;
};
