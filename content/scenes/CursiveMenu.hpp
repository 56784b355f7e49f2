#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Activity;
class AssetMan;
class Btn;
class Module;
namespace display {
class DisplayObject;
class Event;
class TouchEvent;
} // namespace display

// The module menu of every activity: one page of three columns a scene, with home, back and
// arrows to the neighbouring pages. Turning a page opens the neighbour's scene with a pan; a tap
// opens the module. Back from a finished module, the page first opens the badge award when the
// completion earned one, else turns by itself toward the next unfinished module when its own
// modules are all done; only then does it take input.
// Its slot geometry and its half of the hand-over with the activity scenes are MenuHandOver's.
class CursiveMenu : public Scene {
public:
    static constexpr double AUTO_PAN_DELAY = 2;
    static constexpr double MOD_BTN_DOWN_ALPHA = 0.4;
    static constexpr double PROMPT_DELAY = 0.1;
    static inline const std::string DRAG_NAV_ZONE = "drag-nav";
    static inline const std::string HOME_BTN = "common-home-btn-ui";
    static inline const std::string BACK_BTN = "common-back-btn-ui";
    static inline const std::string PREV_BTN = "common-prev-btn-ui";
    static inline const std::string NEXT_BTN = "common-next-btn-ui";
    static inline const std::string MOD_BTN_PREFIX = "mod-btn-";
    static inline const std::string MOD_PIC_PREFIX = "mod-pic-";
    static inline const std::string MOD_TXT_PREFIX = "mod-txt-";
    static inline const std::string MOD_SYMBOL_PREFIX = "mod-symbol-";

    explicit CursiveMenu(const ConfigData& configData);
    ~CursiveMenu() override;

    void onWillArrive(bool fromModal) override;
    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    bool isHit(HitZone& zone, const Point& pos) override;
    void trigger(HitZone& zone) override;

    // +1 the next page, -1 the previous one; nothing toward a page that does not exist.
    void turnPage(int step);

    // The page shown for the config data: a numeric pageIndex cut toward zero when it names a
    // page, else the page of the next incomplete module, else page 0.
    static int pageIndexFor(const Activity& activity, const ConfigData& configData);

    std::shared_ptr<Activity> activity;
    int pageIndex = 0;
    std::vector<std::shared_ptr<Module>> mods;
    bool prevPageEnabled = false;
    bool nextPageEnabled = false;
    int hideModTxtPosIndex = -1;
    std::optional<std::string> badgeAttainmentModuleKey;
    bool onArriveFadeOutNext = false;
    bool onArriveFadeInNext = false;
    bool onArriveFadeOutPrev = false;
    bool onArriveFadeInPrev = false;
    int selectedModIndex = -1;
    int autoMoveOnStep = 0;
    // An automatic page turn was queued on arrival.
    bool autoPanQueued() const;

protected:
    void enqueueAssets() override;
    // The page from its loaded atlas: columns, buttons, pattern and swipe zone; then ready.
    void build() override;

private:
    std::string pageAtlasName() const;
    void buildColumn(int i);
    void buildPicture(int i, const Module& module);
    void buildText(int i, const Module& module);
    void buildButtons();
    void hideHandedOver();
    void layBgPattern();
    std::string pageTextureFor(const char* infix, const Module& module) const;
    std::shared_ptr<Btn> addCornerBtn(const std::string& name, double x, double y);

    void setUpArrowFades();
    void onTransitionProgress(double t);
    void takeOverFromOverlay();
    void chooseAutoMove();
    void openBadgeAttain();
    void startAutoPan();
    void takeInput();
    void listenForInput();
    void stopListening();
    void cancelAutoPan();
    void onTriggered(display::Event& event);
    void onTouch(display::TouchEvent& event);
    void openModule(int column);
    void goHome();
    void handOverTo();
    // The page's objects of these names that it has.
    std::vector<std::shared_ptr<display::DisplayObject>>
    childrenNamed(const std::vector<std::string>& names) const;

    ConfigData configData_;
    display::ListenerId touchListener_ = 0;
    display::ListenerId triggerListener_ = 0;
    display::ListenerId progressListener_ = 0;
};
