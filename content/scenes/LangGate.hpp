#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class AssetMan;
class Img;
class TabBtn;
namespace display {
class Event;
class Tween;
} // namespace display

// The language gate of the first launch: a prompt that cycles through the two languages and one
// button per language. A tap stores the interface language at once, plays its confirmation and
// opens the home screen 2 s later.
class LangGate : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0x4AC393;
    static constexpr double LANG_CYCLE_FADE_DUR = 0.6;
    static constexpr double LANG_CYCLE_HOLD_DUR = 4;
    static constexpr double WAIT_BEFORE_HOME = 2;
    static constexpr std::uint32_t FACE_COL = 0x50B2DD;
    static constexpr std::uint32_t PLATE_COL = 0x337DAA;
    static constexpr std::uint32_t CHOSEN_FACE_COL = 0x25648C;
    static constexpr std::uint32_t CHOSEN_PLATE_COL = 0x0E4763;
    static constexpr double BG_PATTERN_GRID = 215;

    explicit LangGate(const ConfigData& configData);
    ~LangGate() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    // Button i stands for langKeys[i] of LangMan.
    std::vector<std::shared_ptr<TabBtn>> tabBtns;
    std::vector<std::shared_ptr<Img>> langCycleImgs;
    unsigned langIndex = 0;
    std::shared_ptr<display::Tween> twLangIn, twLangOut;
    double waitTime = 0;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void makeButtons();
    void makePrompts();
    void cycleNextLang();
    void stopCycle();
    void onTriggered(display::Event& event);
    void choose(unsigned index);
    void onFrame(double passedTime);
    void stopWaiting();

    display::ListenerId triggerListener_ = 0;
    display::ListenerId frameListener_ = 0;
};
