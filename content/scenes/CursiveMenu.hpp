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
class DelayedCall;
class DisplayObject;
class Event;
class TouchEvent;
} // namespace display

// The module menu of every activity: one page of three columns a scene, with home, back and
// arrows to the neighbouring pages. Turning a page opens the neighbour's scene with a pan; a tap
// opens the module. Back from a finished module, the page first opens the badge award when the
// completion earned one, else turns by itself toward the next unfinished module when its own
// modules are all done; only then does it take input.
//
// Its slot geometry is static, so that the activity scenes can fly their finished drawing, word
// or letter to a module's place on its page before any page exists: it depends only on the
// module, the stage, the scale factors and the layout records of the global pool.
class CursiveMenu : public Scene {
public:
    // Art-board y at which a text image sits on its base line, and a combination symbol.
    static constexpr double TXT_ALIGN_ART_Y = 520;
    static constexpr double SYMBOL_ALIGN_ART_Y = 208;
    // How much higher the text base line of a combination page lies (art points).
    static constexpr double COMBO_TXT_LIFT = 64.5;
    // How much higher every text base line lies (art points of the UI class).
    static constexpr double UI_TXT_LIFT = 40;
    static constexpr double AUTO_PAN_DELAY = 2;
    static constexpr double BG_PATTERN_GRID = 225;
    static constexpr double MOD_BTN_DOWN_ALPHA = 0.4;
    static constexpr double PROMPT_DELAY = 0.1;
    static inline const std::string DRAG_NAV_ZONE = "drag-nav";
    static inline const std::string FLOWN_CHAR_NAME = "cv-char";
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
    // Only the boolean true counts.
    static bool completedForFirstTime(const ConfigData& configData);

    // Stage x of the centre of the module's column; the stage centre for a module that no
    // page holds.
    static double centerXForMod(const Module* module);
    static double centerXForMod(const Module& module) { return centerXForMod(&module); }
    // Left edge of column `posIndex` of a page of `numMods` columns (the press areas' x).
    static double columnLeftX(int posIndex, int numMods, unsigned modsPerPage);
    // Stage y of the module's letter or word image, or of its drawing; the stage height when
    // its text image has no layout record.
    static double txtYForMod(const Module* module);
    static double txtYForMod(const Module& module) { return txtYForMod(&module); }
    // Stage y of a combination module's symbol; the stage height when its picture has no
    // layout record.
    static double comboSymbolYForMod(const Module* module);
    static double comboSymbolYForMod(const Module& module) { return comboSymbolYForMod(&module); }
    // Stage y of every module's picture.
    static double picY();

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
    std::shared_ptr<display::DelayedCall> autoPanDelay;

protected:
    void onAddedToStage() override;
    // The page from its loaded atlas: columns, buttons, pattern and swipe zone; then ready.
    void build() override;

private:
    // The record's art-board y, when the global pool's layout table has one for the name.
    static std::optional<double> recordArtY(const Module& module, const char* infix);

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
    void flySelectedText();
    void moveToOverlay(const std::string& name, const std::string& asName = "");
    bool leftActivityScene() const;

    ConfigData configData_;
    display::ListenerId touchListener_ = 0;
    display::ListenerId triggerListener_ = 0;
    display::ListenerId progressListener_ = 0;
};
