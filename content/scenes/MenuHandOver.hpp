#pragma once
#include "app/models/ConfigData.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Activity;
class Module;
class SceneTrans;
namespace display {
class DisplayObject;
}

// The way between the module menu and its activity scenes, both halves. While one replaces the
// other, the leaving scene moves its corner buttons onto the overlay, which stays still while the
// scenes pan below it, and flies the module's letter, word or drawing to where the arriving
// scene shows its own copy; the arriving scene hides its copies while it is built, then purges
// the overlay and shows them once it has arrived. The way back to the menu, its config data and
// the menu's slot geometry are written here once, so that an activity scene only names what it
// flies. (At construction an activity scene takes its direct-start module key:
// SceneKit::modKeyOf.)
class MenuHandOver {
public:
    using Objects = std::vector<std::shared_ptr<display::DisplayObject>>;

    // Config data keys of the module menu and of home.
    static inline const std::string KEY_ACT = "actKey";
    static inline const std::string KEY_PAGE_INDEX = "pageIndex";
    static inline const std::string KEY_COMPLETED_MODULE = "completedModuleKey";
    static inline const std::string KEY_FIRST_TIME = "moduleCompletedForFirstTime";
    static inline const std::string KEY_SELECT_ACTIVITY = "selectActivityKey";

    // Art-board y at which a text image sits on its base line, and a combination symbol.
    static constexpr double TXT_ALIGN_ART_Y = 520;
    static constexpr double SYMBOL_ALIGN_ART_Y = 208;
    // How much higher the text base line of a combination page lies (art points).
    static constexpr double COMBO_TXT_LIFT = 64.5;
    // How much higher every text base line lies (art points of the UI class).
    static constexpr double UI_TXT_LIFT = 40;
    // Resting scale of every letter image of the combination scene; the menu lands its letter
    // at it.
    static constexpr double CHAR_RESTING_SCALE = 0.85;
    // The name the menu's flown text takes on the overlay.
    static inline const std::string FLOWN_CHAR_NAME = "cv-char";

    // The way back ----------------------------------------------------------------------------

    // The menu page that holds `module`: pageIndex and actKey.
    static ConfigData menuPageOf(const Module& module);
    // The same after the module's completion, with completedModuleKey and
    // moduleCompletedForFirstTime.
    static ConfigData menuPageAfterCompletion(const Module& module, bool firstTime);
    // Page `pageIndex` of the activity's menu.
    static ConfigData menuPage(const Activity& activity, int pageIndex);
    // Opens the module menu with `data`, through `trans` (without one, a pan up).
    static void openMenu(const ConfigData& data, std::shared_ptr<SceneTrans> trans = nullptr);
    // Opens home with a pan up, the activity's card chosen.
    static void openHome(const Activity& activity);
    // The menu's reading of moduleCompletedForFirstTime: only the boolean true counts.
    static bool completedForFirstTime(const ConfigData& configData);

    // The activity scenes' half ----------------------------------------------------------------

    // At build: hides `flown` while the menu is in front.
    static void hideWhatTheMenuFlies(const Objects& flown);
    // At arrival: after the menu, purges the overlay and shows `flown`.
    static void takeOverFromMenu(const Objects& flown);
    // At exit to the menu (not to a modal): moves `buttons` onto the overlay where they stand.
    // True when the next scene is the menu.
    static bool handOverToMenu(bool toModal, const Objects& buttons);
    // Moves `object` onto the overlay where it stands and flies it over the pan to the module's
    // slot on its menu page (the text position), to `scale` when one is given.
    static void flyToSlot(const std::shared_ptr<display::DisplayObject>& object,
                          const Module& module, std::optional<double> scale = std::nullopt);

    // The menu's half --------------------------------------------------------------------------

    // The navigator's current, previous or next scene is an activity scene.
    static bool fromActivityScene();
    static bool leftActivityScene();
    static bool toActivityScene();
    // At build, coming from an activity scene: hides `flown` (its corner buttons and the text of
    // the module just completed), which the activity flies in.
    static void hideWhatTheActivityFlies(const Objects& flown);
    // At arrival after an activity scene: purges the overlay and shows `flown`.
    static void takeOverFromActivity(const Objects& flown);
    // At exit to an activity scene: moves `buttons` onto the overlay where they stand and flies
    // `text` (when there is one), named FLOWN_CHAR_NAME, to where that scene shows its copy.
    static void handOverToActivity(const Objects& buttons,
                                   const std::shared_ptr<display::DisplayObject>& text);

    // Both halves: moves `object` onto the overlay, keeping where it stands on screen.
    static void moveToOverlay(const std::shared_ptr<display::DisplayObject>& object);

    // Slot geometry ----------------------------------------------------------------------------
    // Pure functions of the module, the stage, the scale factors and the layout records of the
    // global pool, so any scene can ask before a menu page exists.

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
    // The stage y at which a letter image of this name rests in the combination scene; 0
    // without a layout record.
    static double charY(const std::string& txName);

private:
    // The record's art-board y, when the global pool's layout table has one for the name.
    static std::optional<double> recordArtY(const Module& module, const char* infix);
};
