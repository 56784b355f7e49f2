/*
 * Builds the language choice from a layered art file and drives it by events. The build creates
 * the named children first, and the button and prompt steps then find them by name. Arrival starts
 * the tap listener and an endless cross-fade of the prompts. A valid tap swaps that listener for a
 * frame listener, which counts time and then opens home. Exit stops the fades, and disposal
 * releases the buttons.
 */
#include "content/scenes/LangGate.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/sprites/TabBtn.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Tween.hpp"

namespace {

// Runs while the program's static objects are initialised, so the scene is registered without a
// call from elsewhere. The constant exists for that side effect.
const bool registered = Scenes::SCENE_LANG_GATE.registerScene<LangGate>();

const std::string ATLAS = "lang-gate";
const std::string PSD = "lang-gate.psd";
const std::string ACTION_PREFIX = "lg-action-";
const std::string FACE_SUFFIX = "-fg-btn-ui";

std::string part(const std::string& prefix, unsigned i, const std::string& suffix) {
    return prefix + std::to_string(i) + suffix;
}

} // namespace

LangGate::LangGate(const ConfigData&) : Scene(Scenes::SCENE_LANG_GATE, BG_COL, false) {}

LangGate::~LangGate() = default;

void LangGate::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
}

// The order matters: addPSD creates the children that makeButtons and makePrompts look up by name,
// and ready() comes last, when everything stands.
void LangGate::build() {
    DispoHelper::addPSD(PSD, *this, {assets.get()}, {}, {"^(.*)-bg-pattern(.+)$"});
    makeButtons();
    AppMan::ref().makeBgPattern(*this,
                                {std::string("lg-bg-pattern-0"), std::string("lg-bg-pattern-1")},
                                assets.get(), BG_PATTERN_GRID, 0, 0);
    makePrompts();
    ready();
}

// Button i is joined from four images that share the number i, so the art needs a full set for
// each entry of langKeys. Ticks start hidden, and choose() asks the button to show its own.
void LangGate::makeButtons() {
    for (unsigned i = 0; i < LangMan::langKeys.size(); ++i) {
        auto tick = getChildByName<Img>(part("lg-tick-", i, "-ui"));
        tick->setVisible(false);
        auto face = getChildByName<Btn>(part(ACTION_PREFIX, i, FACE_SUFFIX));
        auto plate = getChildByName<Img>(part(ACTION_PREFIX, i, "-bg-ui"));
        auto label = getChildByName<Img>(part("lg-action-label-", i, "-ui"));
        auto btn = std::make_shared<TabBtn>(face, plate, TabBtn::Imgs{label}, TabBtn::Imgs{tick});
        btn->setFgCol(FACE_COL);
        btn->setBgCol(PLATE_COL);
        tabBtns.push_back(btn);
    }
    // Button 0 mirrors button 1 about the stage's vertical centre line.
    const auto one = tabBtns[1]->btn();
    // The right edge of button 0 ends as far left of the centre as button 1 begins right of it,
    // provided both are equally wide. With a stage 1024 wide and button 1 at x 600, 200 wide: 512
    // - 88 - 200 = 224, so button 0 spans 224 to 424. This needs at least two languages.
    const double half = Scaler::stageW / 2;
    tabBtns[0]->setPos(half - (one->x() - half) - one->width(), tabBtns[1]->zeroY());
}

void LangGate::makePrompts() {
    for (const auto& key : LangMan::langKeys)
        langCycleImgs.push_back(getChildByName<Img>("lg-prompt-" + key));
    // The first prompt is drawn at random; the upper bound is the last index, so the list must not
    // be empty.
    langIndex = unsigned(RandomSource::shared().nextInt(0, int(langCycleImgs.size()) - 1));
    for (unsigned i = 0; i < langCycleImgs.size(); ++i)
        langCycleImgs[i]->setAlpha(i == langIndex ? 1 : 0);
}

void LangGate::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    cycleNextLang();
}

// Each round holds for 4 s, then fades for 0.6 s, and the end of the fade-in starts the next
// round. Both tweens share delay and duration, so the images cross. With two prompts the index
// goes 0, 1, 0.
void LangGate::cycleNextLang() {
    stopCycle();
    const unsigned next = (langIndex + 1) % unsigned(langCycleImgs.size());
    auto shown = langCycleImgs[langIndex];
    auto coming = langCycleImgs[next];
    auto& clock = display::Juggler::main();
    twLangOut = clock.tween(shown, LANG_CYCLE_FADE_DUR);
    twLangOut->animate(shown, &display::DisplayObject::alpha, &display::DisplayObject::setAlpha, 0)
        .setDelay(LANG_CYCLE_HOLD_DUR);
    twLangIn = clock.tween(coming, LANG_CYCLE_FADE_DUR);
    // The index moves when the fade starts, not when it is scheduled, so during the hold it still
    // names the prompt on show.
    twLangIn->animate(coming, &display::DisplayObject::alpha, &display::DisplayObject::setAlpha, 1)
        .setDelay(LANG_CYCLE_HOLD_DUR)
        .onStart(guarded<LangGate>([next](LangGate& self) { self.langIndex = next; }))
        .onComplete(then(&LangGate::cycleNextLang));
}

void LangGate::stopCycle() {
    for (auto* tw : {&twLangIn, &twLangOut})
        stopClocked(*tw);
}

void LangGate::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    const std::string& name = from->name();
    // The prefix has 10 characters, so a longer name has something after it.
    // "lg-action-1-fg-btn-ui" yields the digits "1" and button 1; a label's name shares the prefix
    // but lacks the face suffix and is ignored.
    if (name.size() <= 10 || name.rfind(ACTION_PREFIX, 0) != 0) return;
    const auto end = name.find(FACE_SUFFIX, ACTION_PREFIX.size());
    if (end == std::string::npos) return;
    const std::string digits = name.substr(ACTION_PREFIX.size(), end - ACTION_PREFIX.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return;
    const unsigned index = unsigned(std::stoul(digits));
    if (index < tabBtns.size()) choose(index);
}

// The index must be checked by the caller, as it is used unchecked for both the buttons and the
// language keys.
void LangGate::choose(unsigned index) {
    tabBtns[index]->showPreLabel(true);
    tabBtns[index]->setFgCol(CHOSEN_FACE_COL);
    tabBtns[index]->setBgCol(CHOSEN_PLATE_COL);
    // One choice only.
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    const std::string& key = LangMan::langKeys[index];
    LangMan::ref().setPrefLangKey(key);
    AudioMan::ref().playSFX("language-confirmation-" + key, nullptr, 1);
    waitTime = 0;
    frameListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onFrame(e.passedTime()); });
}

// Adds up frame times until they reach the wait; with frames of 0.5 s the fourth call opens home.
// The listener is removed before the scene is opened, so a later frame cannot open it again.
void LangGate::onFrame(double passedTime) {
    waitTime += passedTime;
    if (waitTime < WAIT_BEFORE_HOME) return;
    stopWaiting();
    Navi::ref().openScene(Scenes::SCENE_HOME, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_DOWN),
                          nullptr);
}

void LangGate::stopWaiting() {
    removeEventListener(frameListener_);
    frameListener_ = 0;
}

void LangGate::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    stopCycle();
}

// The buttons are disposed and the image references dropped before the base class tears the scene
// down.
void LangGate::dispose() {
    for (const auto& btn : tabBtns)
        btn->dispose();
    tabBtns.clear();
    langCycleImgs.clear();
    Scene::dispose();
}
