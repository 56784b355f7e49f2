#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class AssetMan;
class Btn;
class Img;
class TabBtn;
namespace display {
class Event;
class Tween;
} // namespace display
namespace ui {
class Alert;
}

// The modal settings screen for parents: the interface language, the one sound switch and the
// progress reset behind a confirmation alert. Also the app's hold on sound (the background
// music's start and the switch that turns effects and music on or off together), and the
// layout that the information screen shares.
class Settings : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0x9168E0;
    static constexpr std::uint32_t BTN_DEFAULT_COL_FG = 0xB181FC;
    static constexpr std::uint32_t BTN_DEFAULT_COL_BG = 0x6734B7;
    static constexpr std::uint32_t BTN_ENABLED_COL_FG = 0x43C492;
    static constexpr std::uint32_t RESET_COL_FG = 0xED436B;
    static constexpr std::uint32_t RESET_COL_BG = 0xBF264F;
    static constexpr std::uint32_t SOUND_ON_ICON_COL = 0xFFFD4F;
    static constexpr double BTN_VERT_GAP = 100;    // art points, default class
    static constexpr double TITLE_GAP_SHARE = 0.6; // of the gap, from a group's top
    static constexpr double TICK_GAP = 30;         // art points, UI class
    static constexpr double BG_PATTERN_GRID = 215;
    static constexpr double TICK_POP_DELAY = 0.7;
    static constexpr double TICK_POP_DUR = 0.7;
    static constexpr double SUCCESS_DELAY = 1;
    static inline const std::string RESET_SLUG = "ok";

    // Restarts the music track from its beginning when the build loops music and music is on.
    static void playBgMusicLoop();
    // Flips effects and music (both stored at once) and answers the new state, true for on.
    static bool toggleSFXEnabled(bool playChime = true);

    // A group of a modal screen: the layers whose names begin with the title prefix, over
    // one row of buttons.
    struct Group {
        std::string titlePrefix;
        std::vector<TabBtn*> btns;
    };
    // Stacks the groups down the stage, the block a quarter gap above the centre.
    static void stackGroups(display::Sprite& screen, const std::vector<Group>& groups,
                            double rowHeight);
    // Top right with the theme's gap; shrinks while pressed.
    static void setUpCloseBtn(Btn& close);
    // The pattern of `patternTx` over a stage-sized quad of the screen's colour.
    static void makeBackground(Scene& screen, const std::string& patternTx, AssetMan* assets,
                               double grid, double rotRangeDeg);
    // A layer the screen was built with; a missing one is a wiring error and raises.
    template <class T>
    static std::shared_ptr<T> layer(const Scene& screen, const std::string& name) {
        if (auto found = screen.getChildByName<T>(name)) return found;
        throw std::runtime_error(screen.sceneClass().name() + ": no layer \"" + name + "\"");
    }
    // The back key on a modal screen closes it.
    static bool dismissOnBackKey(Scene& screen);

    explicit Settings(const ConfigData& configData);
    ~Settings() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    void updateLangSelectionDisplay();
    void updateSoundLabelDisplay();

    // Button i stands for langKeys[i] of LangMan.
    std::vector<std::shared_ptr<TabBtn>> voiceBtns;
    std::shared_ptr<TabBtn> soundBtn;
    std::shared_ptr<TabBtn> appResetBtn;
    std::shared_ptr<Img> resetTick;
    std::shared_ptr<display::Tween> tw;
    // The confirmation alert while it is open.
    std::weak_ptr<ui::Alert> alert;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void makeLangBtns();
    void makeSoundBtn();
    void makeResetBtn();
    void showSoundState();
    static std::string shownLangKey();
    void onTriggered(display::Event& event);
    void chooseLang(unsigned index);
    void confirmReset();
    void resetProgress();
    void stopListening();
    void stopTick();

    display::ListenerId triggerListener_ = 0;
};
