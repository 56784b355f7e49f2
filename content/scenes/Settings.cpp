/*
 * Builds the modal settings screen from the layers of its PSD and wraps them in tab buttons, whose
 * taps all reach one listener that tells them apart by the name of the face layer. The screen
 * keeps no copy of the settings: the language lives in LangMan and the sound state in AudioMan,
 * and after a change the tints, ticks and texts are worked out from them again. So a setter has to
 * run before the matching display update. Listeners, the tick's tween and the open alert last from
 * arrival to exit. The static layout and sound helpers need no instance of the screen.
 */
#include "content/scenes/Settings.hpp"
#include "content/scenes/SceneKit.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/sprites/TabBtn.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "platform/ui/Alert.hpp"

#include <any>

namespace {

// Initialised for its side effect: the scene class is registered during static initialisation,
// before the scene can be opened by its class.
const bool registered = Scenes::SCENE_SETTINGS.registerScene<Settings>();

const std::string ATLAS = "settings";
const std::string PSD = "settings.psd";
// The prefix, an index and a suffix make a layer name, such as "set-grp-0-action-1-fg-btn-ui".
// langPart builds these names and langIndexOf takes them apart, so both depend on the same two
// constants.
const std::string LANG_PREFIX = "set-grp-0-action-";
const std::string FACE_SUFFIX = "-fg-btn-ui";
const std::string SOUND_FACE = "set-grp-1-fg-btn-ui";
const std::string RESET_FACE = "set-grp-2-fg-btn-ui";
const std::string CLOSE_BTN = "set-close-btn-ui";

std::string langPart(unsigned i, const std::string& suffix) {
    return LANG_PREFIX + std::to_string(i) + suffix;
}

// `k` is the sound state that the text belongs to: 1 for on, 0 for off.
std::string soundLabel(int k, const std::string& lang) {
    return "set-grp-1-label-" + std::to_string(k) + "-" + lang + "-ui";
}

// The language index of a language button's face name, or -1.
int langIndexOf(const std::string& name) {
    if (name.rfind(LANG_PREFIX, 0) != 0) return -1;
    const auto end = name.find(FACE_SUFFIX, LANG_PREFIX.size());
    if (end == std::string::npos) return -1;
    const std::string digits = name.substr(LANG_PREFIX.size(), end - LANG_PREFIX.size());
    // At most three digits reach stoi, so it can neither overflow nor throw.
    // "set-grp-0-action-1-fg-btn-ui" gives 1, while "1a" or nothing between prefix and suffix
    // gives -1. The caller still has to check the index against the number of buttons.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

} // namespace

// --- sound ----------------------------------------------------------------------------------

void Settings::playBgMusicLoop() {
    auto& audio = AudioMan::ref();
    if (!Config::BG_MUSIC_LOOP_ENABED || !audio.bgEnabled()) return;
    audio.killBgLoop();
    audio.playBgLoop(Config::BG_MUSIC_LOOP_TRACK, nullptr, Config::BG_MUSIC_VOLUME);
}

// The effects flag alone decides the new state, and music is set to the same value. If effects are
// off while music is on, the call therefore ends with both on.
bool Settings::toggleSFXEnabled(bool playChime) {
    auto& audio = AudioMan::ref();
    const bool on = !audio.sfxEnabled();
    audio.setSfxEnabled(on);
    audio.setBgEnabled(on);
    if (on) {
        if (playChime) audio.playSFX("tada", nullptr, 0.5);
        // Both flags are already set here, which matters because playBgMusicLoop returns at once
        // while music is off. A new loop starts only when there is none to go on with.
        if (Config::BG_MUSIC_LOOP_ENABED && !audio.bgLoopExistsToLoop()) playBgMusicLoop();
    } else if (Config::BG_MUSIC_LOOP_ENABED) {
        audio.pauseBgLoop();
    }
    return on;
}

// --- layout shared with the information screen ------------------------------------------------

void Settings::stackGroups(display::Sprite& screen, const std::vector<Group>& groups,
                           double rowHeight) {
    const double gap = BTN_VERT_GAP * Scaler::defaultCoordSpaceFactor;
    const double n = double(groups.size());
    // Each group takes one gap for its title and then one row. The extra half gap in the sum lifts
    // the block by a quarter gap. With a stage height of 1000, a gap of 100 and three rows of 120,
    // y starts at 500 - 710 / 2 = 145 and the block ends at 805, so its middle is 475.
    double y = Scaler::stageH / 2 - (n * rowHeight + (n + 0.5) * gap) / 2;
    for (const Group& group : groups) {
        const double titleY = MathsUtils::round(y + TITLE_GAP_SHARE * gap);
        // Visible or not, every layer with the prefix is moved, so titles in the languages not
        // showing are in place when the language changes. With the numbers above, the first title
        // goes to 205 and its buttons to 245.
        for (const auto& child : screen.children())
            if (child->name().rfind(group.titlePrefix, 0) == 0) {
                child->setY(titleY);
                DispoHelper::savePos(*child);
            }
        y += gap;
        // Buttons keep the x of their face and only change height, so what was set across the
        // stage beforehand survives the stacking. A button without a face is left where it is.
        for (TabBtn* btn : group.btns)
            if (auto face = btn->btn()) btn->setPos(face->x(), MathsUtils::round(y));
        y += rowHeight;
    }
}

void Settings::setUpCloseBtn(Btn& close) {
    const double gap = AppTheme::BTN_GAP * Scaler::defaultCoordSpaceFactor;
    // The half width and half height treat the button's position as its centre. On a stage 1000
    // wide, a button of 80 with a gap of 20 goes to x 940, and its right edge to 980.
    close.setX(MathsUtils::round(Scaler::stageW - close.width() / 2 - gap));
    close.setY(MathsUtils::round(close.height() / 2 + gap));
    DispoHelper::savePos(close);
    close.onStateChangeCallback = SceneKit::scaleWithPress;
}

void Settings::makeBackground(Scene& screen, const std::string& patternTx, AssetMan* assets,
                              double grid, double rotRangeDeg) {
    // The quad is inserted at index 0 after the pattern has been made, so it ends up beneath the
    // pattern and whatever else the screen holds.
    AppMan::ref().makeBgPattern(screen, patternTx, assets, grid, 0, rotRangeDeg, true);
    screen.addChildAt(
        std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, screen.bgCol()), 0);
}

// Has the shape of the callback that listenForBackKey<Scene> is given in onDidArrive. The scene
// goes unused, since Navi is told to dismiss the modal without naming it.
bool Settings::dismissOnBackKey(Scene&) {
    Navi::ref().dismissModal();
    return true;
}

// --- the screen -------------------------------------------------------------------------------

Settings::Settings(const ConfigData&) : Scene(Scenes::SCENE_SETTINGS, BG_COL, false) {}

Settings::~Settings() = default;

void Settings::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
    assets->enqueue(
        AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, Config::AUDIO_SFX_DIR_NAME, sceneSlug()));
}

void Settings::build() {
    DispoHelper::addPSD(PSD, *this, {assets.get()}, {}, {"-bg-pattern$"});
    makeLangBtns();
    makeSoundBtn();
    makeResetBtn();
    // Has to follow the three make calls, because it returns early while the sound or reset button
    // is missing. It also has to come before the stacking, since it lays out the buttons whose
    // height is measured there.
    updateLangSelectionDisplay();
    setUpCloseBtn(*layer<Btn>(*this, CLOSE_BTN));
    makeBackground(*this, "set-bg-pattern", assets.get(), BG_PATTERN_GRID, 0);
    // Both language buttons share one row, and every row takes the height of the reset button.
    stackGroups(*this,
                {{"set-title-grp-0-", {voiceBtns[0].get(), voiceBtns[1].get()}},
                 {"set-title-grp-1-", {soundBtn.get()}},
                 {"set-title-grp-2-", {appResetBtn.get()}}},
                appResetBtn->getBounds().height);
    // Measured only now, because the stacking has just moved the button. The tick is centred on
    // its height: with bounds.y 400, a pivot of 10 and a height of 120, top is 390 and the tick
    // goes to 450.
    const auto bounds = appResetBtn->getBounds();
    const auto face = appResetBtn->btn();
    const double top = bounds.y - face->pivotY();
    resetTick->setX(
        MathsUtils::round(bounds.x + bounds.width + TICK_GAP * Scaler::uiCoordSpaceFactor));
    resetTick->setY(MathsUtils::round(top + bounds.height / 2));
    // Stays hidden until resetProgress shows it.
    resetTick->setVisible(false);
    ready();
}

// Button i belongs to langKeys[i], the pairing that the selection display and the taps rely on. A
// further language key needs seven layers: four here, two sound labels and one reset label. A
// missing one makes `layer` throw.
void Settings::makeLangBtns() {
    for (unsigned i = 0; i < LangMan::langKeys.size(); ++i) {
        auto face = layer<Btn>(*this, langPart(i, FACE_SUFFIX));
        auto plate = layer<Img>(*this, langPart(i, "-bg-ui"));
        auto label = layer<Img>(*this, langPart(i, "-label-ui"));
        auto tick = layer<Img>(*this, langPart(i, "-tick-ui"));
        voiceBtns.push_back(
            std::make_shared<TabBtn>(face, plate, TabBtn::Imgs{label}, TabBtn::Imgs{tick}));
    }
    // English mirrors Hindi about the stage's vertical centre line.
    const auto hindi = voiceBtns[1]->getBounds();
    // On a stage 1000 wide, a Hindi button from 550 to 850 puts the English one at 150, as far
    // from the left edge as Hindi is from the right. The y is shared.
    voiceBtns[0]->setPos(Scaler::stageW - (hindi.x + hindi.width), hindi.y);
}

void Settings::makeSoundBtn() {
    TabBtn::Imgs labels;
    for (int k : {0, 1})
        for (const auto& lang : LangMan::langKeys)
            labels.push_back(layer<Img>(*this, soundLabel(k, lang)));
    auto iconOn = layer<Img>(*this, "set-grp-1-icon-on-ui");
    iconOn->setColor(SOUND_ON_ICON_COL);
    // The icons go in as off, then on, so that their positions match the 0 and 1 that
    // showSoundState passes to showPreLabel.
    soundBtn = std::make_shared<TabBtn>(
        layer<Btn>(*this, SOUND_FACE), layer<Img>(*this, "set-grp-1-bg-ui"), labels,
        TabBtn::Imgs{layer<Img>(*this, "set-grp-1-icon-off-ui"), iconOn});
    soundBtn->setBgCol(BTN_DEFAULT_COL_BG);
    // Picks the icon and text and lays the button out before it is centred, so the centring works
    // on the finished layout.
    showSoundState();
    soundBtn->centerToStage();
}

void Settings::makeResetBtn() {
    TabBtn::Imgs labels;
    for (const auto& lang : LangMan::langKeys)
        labels.push_back(layer<Img>(*this, "set-grp-2-label-" + lang + "-ui"));
    appResetBtn = std::make_shared<TabBtn>(layer<Btn>(*this, RESET_FACE),
                                           layer<Img>(*this, "set-grp-2-bg-ui"), labels,
                                           TabBtn::Imgs{layer<Img>(*this, "set-grp-2-icon-ui")});
    appResetBtn->setFgCol(RESET_COL_FG);
    appResetBtn->setBgCol(RESET_COL_BG);
    appResetBtn->centerToStage();
    // Not handed to the button but kept as a layer of the screen, so build places it beside the
    // button and resetProgress animates it alone.
    resetTick = layer<Img>(*this, "set-grp-2-tick-ui");
    resetTick->setColor(BTN_ENABLED_COL_FG);
}

// Icon, face tint and texts of the switch for the current state of the effects.
void Settings::showSoundState() {
    const bool on = AudioMan::ref().sfxEnabled();
    soundBtn->showPreLabel(true, on ? 1 : 0);
    soundBtn->setFgCol(on ? BTN_ENABLED_COL_FG : BTN_DEFAULT_COL_FG);
    // The visible text is chosen before the layout, so that the layout fits the text now showing.
    updateSoundLabelDisplay();
    soundBtn->layout();
}

void Settings::updateLangSelectionDisplay() {
    const std::string shown = shownLangKey();
    for (unsigned i = 0; i < voiceBtns.size(); ++i) {
        const std::string& key = LangMan::langKeys[i];
        const bool selected = shown == key;
        voiceBtns[i]->showPreLabel(selected);
        voiceBtns[i]->setFgCol(selected ? BTN_ENABLED_COL_FG : BTN_DEFAULT_COL_FG);
        voiceBtns[i]->setBgCol(BTN_DEFAULT_COL_BG);
        // Matches any child with a hyphen and the key in its name: for a key "xx",
        // "set-title-grp-0-xx-ui" as well as "set-grp-2-label-xx-ui". The tail is open, so a name
        // part that merely begins with the key is switched too.
        for (const auto& child :
             DispoHelper::getChildrenByRegexName(*this, "^(.*)-" + key + "(-{0,1}(.*))$"))
            child->setVisible(selected);
    }
    if (!soundBtn || !appResetBtn) return;
    // The loop above has just shown the sound labels of the chosen language for both states, on
    // and off. This hides the one that does not apply, so it has to come after the loop.
    updateSoundLabelDisplay();
    soundBtn->layout();
    appResetBtn->layout();
}

void Settings::updateSoundLabelDisplay() {
    const std::string shown = shownLangKey();
    const int shownK = AudioMan::ref().sfxEnabled() ? 1 : 0;
    // Both language and state must match, so one label at most is visible for the pair.
    for (int k : {0, 1})
        for (const auto& lang : LangMan::langKeys)
            if (auto label = getChildByName(soundLabel(k, lang)))
                label->setVisible(shown == lang && k == shownK);
}

// Opened before any choice (a developer start), the screen reads in English, as its alert
// does; the choice itself stays open.
std::string Settings::shownLangKey() {
    return LangMan::ref().prefLangKey().value_or(LangMan::LANG_ENG);
}

// --- input ------------------------------------------------------------------------------------

void Settings::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    // Added on arrival rather than in build, so taps during the way in reach no handler.
    // onWillExit removes it by the id kept here.
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    listenForBackKey<Scene>(dismissOnBackKey);
}

void Settings::onTriggered(display::Event& event) {
    // Triggers of the screen's buttons end here, even those whose name matches nothing below.
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    const std::string& name = from->name();
    if (name == CLOSE_BTN) {
        Navi::ref().dismissModal();
    } else if (name == SOUND_FACE) {
        // The switch flips first, because showSoundState reads the state back from AudioMan.
        toggleSFXEnabled(true);
        showSoundState();
    } else if (name == RESET_FACE) {
        confirmReset();
    } else if (const int index = langIndexOf(name); index >= 0 && index < int(voiceBtns.size())) {
        chooseLang(unsigned(index));
    }
}

void Settings::chooseLang(unsigned index) {
    const std::string& key = LangMan::langKeys[index];
    auto& lang = LangMan::ref();
    // Compared with the stored choice, not the language shown. Before any choice the screen reads
    // in English, yet a tap on English still gets past this line and is stored.
    if (lang.prefLangKey() == key) return;
    lang.setPrefLangKey(key);
    updateLangSelectionDisplay();
    AudioMan::ref().playSFX("language-confirmation-" + key);
}

void Settings::confirmReset() {
    auto& lang = LangMan::ref();
    std::vector<ui::AlertButton> buttons = {
        ui::AlertButton(lang.localString("cancel")),
        ui::AlertButton(lang.localString("reset"), true, std::string(RESET_SLUG))};
    auto shown = ui::Alert::show(lang.localString("are_you_sure"),
                                 lang.localString("all_progress_will_be_lost"), std::move(buttons),
                                 guarded<Settings, const ui::AlertButton&>(
                                     [](Settings& self, const ui::AlertButton& chosen) {
                                         // The cancel button carries no data, so the pointer form
                                         // of any_cast gives null instead of throwing, and nothing
                                         // is reset.
                                         const auto* slug =
                                             std::any_cast<std::string>(&chosen.data);
                                         if (slug && *slug == RESET_SLUG) self.resetProgress();
                                     }));
    // An answer never outlives the screen.
    shown->setOwner(shared_from_this());
    alert = shown;
}

void Settings::resetProgress() {
    AppMan::ref().clearPersistantData();
    auto& audio = AudioMan::ref();
    audio.playSFX("settings-crumple-trash", assets.get());
    // Ends a pop still running from an earlier reset, so two tweens never work on the tick's scale
    // together.
    stopTick();
    resetTick->setVisible(true);
    // The tick is visible but has no size during the delay, and the tween grows it from there. The
    // pop starts at 0.7 s and ends at 1.4 s, overshooting full size before it settles; the success
    // sound, due at 1 s, falls within it.
    resetTick->setScale(0);
    tw = display::Juggler::main().tween(resetTick, TICK_POP_DUR,
                                        display::Transitions::EASE_OUT_BACK);
    tw->animate(resetTick, &display::DisplayObject::scaleX, &display::DisplayObject::setScaleX, 1)
        .animate(resetTick, &display::DisplayObject::scaleY, &display::DisplayObject::setScaleY, 1)
        .setDelay(TICK_POP_DELAY);
    audio.playSFX("success", nullptr, 1, SUCCESS_DELAY);
}

// --- leaving ----------------------------------------------------------------------------------

void Settings::stopListening() {
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    stopBackKey();
}

void Settings::stopTick() {
    stopClocked(tw);
}

void Settings::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    stopListening();
    stopTick();
    // The question goes with the screen: an answer after this would reach a closed screen.
    if (auto open = alert.lock()) open->cancel();
    // With the pointer emptied, the same check in dispose finds nothing left to cancel.
    alert.reset();
}

void Settings::dispose() {
    // Covers a screen disposed of with its question still open. The screen's own references are
    // dropped next, and the base class is disposed of last.
    if (auto open = alert.lock()) open->cancel();
    for (const auto& btn : voiceBtns)
        btn->dispose();
    voiceBtns.clear();
    soundBtn.reset();
    appResetBtn.reset();
    resetTick.reset();
    Scene::dispose();
}
